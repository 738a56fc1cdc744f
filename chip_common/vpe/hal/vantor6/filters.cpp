/*
 * Chooses scaler coefficients for each output port and direction from its scaling factor, and
 * loads them either by the CPU or with the commands of a frame. The writes of a filter must have
 * been recorded before a frame can send them. For a frame, the choice comes first, then the
 * sending, then the confirmation once the frame's commands are known to be complete. The state per
 * port and direction remembers which filter was sent last and whether that load is still in doubt.
 * A user's filter overrides the choice by factor.
 */
#include "vpe/hal/vantor6/filters.h"

#include <bit>

#include "base/memory.h"
#include "vpe/hal/debug.h"
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/limits.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

// Factors have 20 fractional bits: 2.9 * 1048576 is 3040870.4, rounded up to 3040871.
constexpr u32 kStrongReductionAbove = 0x2E6667;  // 2.9

struct Sram {
    FilterType loaded = FilterType::Enlarge;
    // A load went out with a frame that has not got through, so the SRAM may hold any part of it.
    bool inDoubt = false;
    UserFilter user{};
};

constinit std::array<PerDirection<Sram>, kOutputPorts> gbSram{};
constinit bool gbHvspSramInit = false;

// The SRAM table that holds a filter's writes; kSramTables or more when it has none.
constexpr u32 TableOf(FilterType type, Direction direction) {
    constexpr u32 kVerticalTables = 4;
    // Vertical filters use tables 1 to 4 and horizontal ones 5 to 8; EnlargeSharply, for instance,
    // is 2 or 4 + 2 = 6.
    const u32 first = direction == Direction::Vertical ? 0 : kVerticalTables;
    switch (type) {
    case FilterType::Enlarge:
        return first + 1;
    case FilterType::EnlargeSharply:
        return first + 2;
    case FilterType::Reduce:
        return first + 3;
    case FilterType::ReduceStrongly:
        return first + 4;
    default:
        return first + kSramTables;
    }
}

// A factor of 3.0 gives ReduceStrongly, 2.0 gives Reduce and 0.6 gives Enlarge. Factors near one
// need no table, and neither do those of 0.5 or less. The larger limit must be tested first, or
// Reduce would take the strong reductions too.
constexpr FilterType FilterFor(u32 factor) {
    if (factor > kStrongReductionAbove) {
        return FilterType::ReduceStrongly;
    }
    if (factor > kNearUnityUpTo) {
        return FilterType::Reduce;
    }
    return factor > kFactorOne / 2 && factor < kNearUnityFrom ? FilterType::Enlarge : FilterType::NoTable;
}

const CoefficientSet& _HalSclHvspGetSramDumpVal(const UserFilter& user, FilterType type) {
    if (user.forced && user.table != nullptr) {
        return *user.table;
    }
    // The bits of the type's raw value pick the set: bit 0 the enlarging pair, bit 4 the second of
    // a pair. Renumbering FilterType would change which coefficients are loaded.
    const auto& sets = HasBit(Raw(type), 0) ? KVR_SRAM1_Main : KVR_SRAM2_Main;
    return sets[HasBit(Raw(type), 4) ? 1 : 0];
}

// Writes the rows of one filter through the access for its table number. The access flag has to be
// on around all the rows.
void WriteSram(u32 port, Direction direction, FilterType type) {
    const auto bank = HvspBank(port).Through(SramTableAccess{TableOf(type, direction)});
    u32 row = AxisOf(direction).firstSramRow;
    bank.Set(hvsp::kSramAccess, true);
    for (const CoefficientRow& bytes : _HalSclHvspGetSramDumpVal(gbSram[port][direction].user, type)) {
        bank.Set(hvsp::kSramRow, row++);
        bank.Set(hvsp::kSramDataLow, std::bit_cast<u32>(std::array{bytes[0], bytes[1], bytes[2], bytes[3]}));
        bank.Set(hvsp::kSramDataHigh, bytes[4]);
        // Comes last for each row, when the row number and all five bytes are in place.
        bank.Set(hvsp::kSramWrite);
    }
    bank.Set(hvsp::kSramAccess, false);
}

void UpdateSram(const HalPort& port, Direction direction) {
    const FilterType wanted = port.Record().wantedFilter[direction];
    Sram& sram = gbSram[port.index][direction];
    const FilterType loaded = sram.loaded;
    // A load in doubt is sent again even if the same filter is wanted. After a lost command
    // nothing more is sent, and the state stays as it was.
    if (wanted == FilterType::NoTable || (wanted == loaded && !sram.inDoubt) || port.ctx.commandLost) {
        return;
    }

    const u32 table = TableOf(wanted, direction);
    const std::span<const CmdqMaskedWrite> writes = HalUtilityPrepareSRAMTbl(port.index, table);
    if (direction == Direction::Horizontal) {
        HAL_TRACE(kTraceDetails, "PortId=%d SramType=%d HspTbl=%x HwHspTbl=%x @:0x%p Ctx:0x%p", port.index, table,
                  Raw(wanted), Raw(loaded), writes.data(), &port.ctx);
    } else {
        HAL_TRACE(kTraceDetails, "PortId=%d SramType=%d VspTbl=%x HwVspTbl=%x @:0x%p Ctx:0x%p", port.index, table,
                  Raw(wanted), Raw(loaded), writes.data(), &port.ctx);
    }
    HalUtilityW2BYTEMSKTblWrite(port.ctx, writes);
    // The filter counts as loaded from the moment it is sent; the doubt set with it makes later
    // frames repeat it until ConfirmFilters clears it.
    sram.loaded = wanted;
    sram.inDoubt = true;
}

void FreeTable(UserFilter& user) {
    // The pointer is cleared as the table is freed, so a second call cannot free it twice.
    Delete(std::exchange(user.table, nullptr));
}

}  // namespace

const UserFilter& UserFilterOf(u32 port, Direction direction) {
    return gbSram[port][direction].user;
}

PerDirection<FilterType> LoadedFilters(u32 port) {
    return {gbSram[port].vertical.loaded, gbSram[port].horizontal.loaded};
}

void _HalSclHvspSetFilterDynamic(const HalPort& port, Direction direction, u32 factor) {
    const Sram& sram = gbSram[port.index][direction];
    // A forced filter also leaves the wanted filter of the record untouched.
    if (sram.user.forced) {
        return;
    }
    const FilterType type = FilterFor(factor);
    port.Record().wantedFilter[direction] = type;
    HAL_TRACE(kTraceDetails, "PortId=%d SramDump=%d Tbl=%x HwTbl=%x Ctx:0x%p", port.index, Raw(direction), Raw(type),
              Raw(sram.loaded), &port.ctx);
}

void _HalSclHwUpdateHvspTbl(const HalPort& port) {
    UpdateSram(port, Direction::Horizontal);
    UpdateSram(port, Direction::Vertical);
}

void ConfirmFilters(const HalPort& port) {
    for (const Direction direction : kDirections) {
        // With NoTable this frame sent nothing, so it proves nothing about an earlier load, which
        // stays in doubt.
        if (port.Record().wantedFilter[direction] != FilterType::NoTable) {
            gbSram[port.index][direction].inDoubt = false;
        }
    }
}

// The writes are made for port 0 only; UpdateSram later asks for them with the index of its own
// port.
void HalSclHwSetHvspSRAMTbl(FilterType type) {
    for (const Direction direction : kDirections) {
        WriteSram(0, direction, type);
    }
}

void LoadAllSrams() {
    for (u32 port = 0; port < kOutputPorts; ++port) {
        for (const Direction direction : kDirections) {
            Sram& sram = gbSram[port][direction];
            // The user's table is freed after its load, so the SRAM then has the only copy and
            // must not be overwritten. Once ForgetSramContents has run, that copy no longer
            // counts, and the built-in set for the loaded type is written instead.
            const bool holdsUserTable = sram.user.forced && sram.user.table == nullptr && gbHvspSramInit;
            if (!holdsUserTable) {
                WriteSram(port, direction, sram.loaded);
                sram.inDoubt = false;
            }
            if (sram.user.forced) {
                FreeTable(sram.user);
            }
        }
    }
    gbHvspSramInit = true;
}

void ForgetSramContents() {
    gbHvspSramInit = false;
}

// The buffer is made on the first call and the same one is returned until it is freed. It stays
// owned by the port's state, so the caller fills it but must not free it.
CoefficientSet* HalSclGetHvspSramDataBuffer(u32 port, Direction direction) {
    CoefficientSet*& table = gbSram[port][direction].user.table;
    if (table == nullptr) {
        table = New<CoefficientSet>().Leak();
    }
    return table;
}

// Writes no SRAM itself; LoadAllSrams does so later. The two directions get different types, which
// decide the table number, and the built-in set if there is no user table.
void ForceUserFilters(u32 port, bool enlarging) {
    gbSram[port].vertical.loaded = enlarging ? FilterType::Enlarge : FilterType::Reduce;
    gbSram[port].horizontal.loaded = enlarging ? FilterType::EnlargeSharply : FilterType::ReduceStrongly;
    for (const Direction direction : kDirections) {
        UserFilter& user = gbSram[port][direction].user;
        user.forced = true;
        user.enlarging = enlarging;
    }
}

// Only the tables go; the filters stay forced.
void FreeUserFilters() {
    for (PerDirection<Sram>& srams : gbSram) {
        FreeTable(srams.vertical.user);
        FreeTable(srams.horizontal.user);
    }
}

}  // namespace vemo::vpe
