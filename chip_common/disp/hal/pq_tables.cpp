#include "disp/hal/pq_tables.h"

#include <algorithm>

#include "base/math.h"
#include "disp/hal/pq_registers.h"

namespace vemo::disp {
namespace {

constexpr u32 kMostPanels = 30;
constexpr u32 kMostIps = 256;
constexpr u8 kSecondMainBinId = 5;

constinit std::array<std::array<u16, kMostIps>, kMostPanels> _u16PQTabIdx{};

// The table that each kind of SRAM holds, from FirstSram on.
constexpr u32 kSramTypes = Raw(PqTableType::IccSram) - Raw(PqTableType::FirstSram) + 1;
constinit std::array<std::optional<u16>, kSramTypes> gLoadedSramTable;

constinit bool gScalerTablesDeferred = false;

// Calls `visit` with each row's address, mask and chosen value, provided that all rows are there.
template <typename Visit>
bool ForEachRow(const PQTableInfo& table, Visit visit) {
    const u32 rowBytes = kRowHeadBytes + table.tableCount;
    if (table.tableIndex >= table.tableCount || u64{table.registerCount} * rowBytes > table.data.Size()) {
        return false;
    }
    ByteReader rows = table.data;
    for (u32 row = 0; row < table.registerCount; ++row) {
        const u16 address = rows.Be16();
        const u8 mask = rows.U8();
        visit(PqRegisterWrite{address, mask, rows.Bytes(table.tableCount)[table.tableIndex]});
    }
    return true;
}

// For the types whose tables lie one after the other. Empty when it is not there.
std::span<const u8> ChosenTable(const PQTableInfo& table, u32 elementBytes) {
    const u32 bytes = table.registerCount * elementBytes;
    if (table.tableIndex >= table.tableCount || (u64{table.tableIndex} + 1) * bytes > table.data.Size()) {
        return {};
    }
    return table.data.Slice(table.tableIndex * bytes, bytes).Bytes(bytes);
}

void KDrv_PQBin_DumpGeneralRegTable(const PQTableInfo& table) {
    ForEachRow(table, WritePqRegister);
}

void KDrv_PQBin_DumpScalerRegTable(const PQTableInfo& table) {
    if (table.tableIndex >= table.tableCount) {
        PQ_PRINT("[PQBin]IP_Info error: Scaler Reg Table\n");
    } else if (!gScalerTablesDeferred) {
        ForEachRow(table, WritePqScalerRegister);
    }
}

void KDrv_PQBin_DumpFilterTable(const PQTableInfo& table) {
    const std::span<const u8> data = ChosenTable(table, 1);
    if (table.type == PqTableType::IhcSram) {
        Hal_PQ_set_sram_ihc_crd_table(table.window, PqSram::IhcRegions, data);
    } else if (table.type == PqTableType::IccSram) {
        Hal_PQ_set_sram_icc_crd_table(table.window, PqSram::IccRegions, data);
    } else if (!IsSram(table.type)) {
        PQ_PRINT("[PQBin] Unknown sram type %u\n", Raw(table.type));
    }
}

void _KDrv_PQBin_DumpTableByType(const PQTableInfo& table) {
    if (table.type == PqTableType::GeneralRegisters) {
        KDrv_PQBin_DumpGeneralRegTable(table);
    } else if (table.type == PqTableType::ScalerRegisters) {
        KDrv_PQBin_DumpScalerRegTable(table);
    } else if (IsSram(table.type)) {
        std::optional<u16>& loaded = gLoadedSramTable[Raw(table.type) - Raw(PqTableType::FirstSram)];
        if (std::exchange(loaded, table.tableIndex) != table.tableIndex) {
            KDrv_PQBin_DumpFilterTable(table);
        }
    }
}

}  // namespace

PqWindow KDrv_PQBin_TransToPQWin(u8 binId) {
    if (binId != 0 && binId != kSecondMainBinId) {
        PQ_PRINT("KDrv_PQBin_TransToPQWin: Error ID %d \n", binId);
    }
    return kPqMainWindow;
}

PQTableInfo KDrv_PQBin_GetTable(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info) {
    const PqWindow window = KDrv_PQBin_TransToPQWin(info.id);
    if (ip >= kMostIps || panel >= kMostPanels) {
        PQ_PRINT("[PQBin]:Out Of Range!! PnlIdx=%u, IPIdx=%u\n", panel, ip);
        return {};
    }
    _u16PQTabIdx[panel][ip] = tableIndex;

    const std::optional<PqIpInfo> entry = GetPqIpInfo(ip, info);
    if (!entry || tableIndex == kNoTable) {
        return {};
    }
    if (tableIndex == kCommonTable) {
        return {PqDataAt(entry->commonOffset, info), entry->commonRegisterCount, entry->type, 1, 0, window};
    }
    return {
        PqDataAt(entry->tablesOffset, info), entry->registerCount, entry->type, entry->tableCount, tableIndex, window};
}

u16 KDrv_PQBin_GetCurrentTableIndex(u8 panel, u16 ip, u8 binId) {
    KDrv_PQBin_TransToPQWin(binId);
    return panel < kMostPanels && ip < kMostIps ? _u16PQTabIdx[panel][ip] : kNoTable;
}

void KDrv_PQBin_DumpTable(const PQTableInfo& table) {
    if (table.registerCount != 0) {
        _KDrv_PQBin_DumpTableByType(table);
    }
}

void KDrv_PQBin_LoadTable(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info) {
    KDrv_PQBin_DumpTable(KDrv_PQBin_GetTable(panel, tableIndex, ip, info));
}

void KDrv_PQBin_LoadCommTable(u8 panel, const PQBinHeaderInfo& info) {
    for (u16 ip = 0; ip < KDrv_PQBin_GetIPNum(info); ++ip) {
        const PQTableInfo table = KDrv_PQBin_GetTable(panel, kCommonTable, ip, info);
        if (!IsSram(table.type)) {
            KDrv_PQBin_DumpTable(table);
        }
    }
}

void KDrv_PQBin_LoadTableBySrcType(u16 source, u16 ip, u8 panel, const PQBinHeaderInfo& info) {
    const u16 first = ip == kAllIps ? 0 : ip;
    const u16 count = ip == kAllIps ? KDrv_PQBin_GetIPNum(info) : 1;
    PQ_PRINT("[PQ]QMIPtype_size=%d \n", count);
    for (u16 each = first; each < first + count; ++each) {
        if (KDrv_PQBin_GetSkipRule(each, info) == 0) {
            KDrv_PQBin_LoadTable(panel, KDrv_PQBin_GetTableIndex(source, each, panel, info), each, info);
        }
    }
}

void KDrv_PQBin_Clear_SRAM_Table_Index() {
    gLoadedSramTable.fill(std::nullopt);
}

void KDrv_PQBin_Set_MLoadEn(bool enable) {
    gScalerTablesDeferred = enable;
}

bool KDrv_PQBin_LoadTableData(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info, std::span<u8> to) {
    const PQTableInfo table = KDrv_PQBin_GetTable(panel, tableIndex, ip, info);
    if (table.registerCount == 0 || table.registerCount > to.size()) {
        return false;
    }
    auto next = to.begin();
    return ForEachRow(table, [&](const PqRegisterWrite& row) { *next++ = row.value; });
}

bool KDrv_PQBin_LoadPictureSetting(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info, std::span<u8> to) {
    const PQTableInfo table = KDrv_PQBin_GetTable(panel, tableIndex, ip, info);
    if (table.type != PqTableType::PictureBytes && table.type != PqTableType::PictureWords) {
        return false;
    }
    const std::span<const u8> data = ChosenTable(table, table.type == PqTableType::PictureWords ? sizeof(u16) : 1);
    // The table must fill the caller's buffer exactly: a smaller one would leave its end unwritten, a larger one
    // would run past it.
    if (data.empty() || data.size() != to.size()) {
        return false;
    }
    std::ranges::copy(data, to.begin());
    return true;
}

}  // namespace vemo::disp
