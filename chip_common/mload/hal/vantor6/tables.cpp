/*
 * Maps the tables of a frame's buffer to the engine's SRAMs and records which of them are to be
 * loaded. Both lookups, by SRAM id and by shadow id, are built at compile time from kRows, so a
 * table is described in one place. ISP_MLoadTableShadSet walks the shadow ids and passes the
 * wanted tables to ISP_MLoadTableSet, which copies each into the buffer and sets the dirty mark
 * that ISP_MLoadApply later uses up.
 */
#include "mload/hal/tables.h"

#include <cstring>

#include "base/memory.h"

namespace vemo::mload {
namespace {

struct Row {
    u8 sramId;
    Table table;
};

// Offset and size follow the layout by themselves; the entry width is given by hand and must
// divide the size.
#define TABLE(member, entryBytes)                                                        \
    Table {                                                                              \
        offsetof(MloadTableLayout, member), sizeof(MloadTableLayout::member), entryBytes \
    }

// By MloadShadowId.
constexpr Row kRows[MLOAD_SHADOW_COUNT] = {
    {0, TABLE(fpn, 4)},
    {1, TABLE(fpnP1, 4)},
    {kMloadSramAlsc, TABLE(alsc, 8)},
    {kMloadSramYuvGamma, TABLE(yuvGamma, 8)},
    {4, TABLE(bayerGamma, 8)},
    {kMloadSramSdc, TABLE(sdc, 4)},
    {9, TABLE(wdrNonlinear, 4)},
    {10, TABLE(wdrLinear, 4)},
    {kMloadSramWdr, TABLE(wdr, 4)},
    {12, TABLE(wdrBlend, 2)},
    {13, TABLE(wdrBlendPrevious, 2)},
    {14, TABLE(wdrAlpha, 4)},
    {15, TABLE(wdrSaturation, 4)},
    {kMloadSramRgbGamma, TABLE(rgbGamma, 8)},
};

#undef TABLE

// An id that no row names keeps an empty Table, which tests as false. A row with an id beyond the
// array would not compile.
constexpr auto kTablesBySram = [] {
    std::array<Table, kMloadSramIds> tables{};
    for (const Row& row : kRows) {
        tables[row.sramId] = row.table;
    }
    return tables;
}();

}  // namespace

constexpr std::array<u8, MLOAD_SHADOW_COUNT> g_tShadIdToSramIdTable = [] {
    std::array<u8, MLOAD_SHADOW_COUNT> ids{};
    for (u32 shadowId = 0; shadowId < ids.size(); ++shadowId) {
        ids[shadowId] = kRows[shadowId].sramId;
    }
    return ids;
}();

Table TableOf(u32 sramId) {
    return sramId < kTablesBySram.size() ? kTablesBySram[sramId] : Table{};
}

// Unlike in ISP_MLoadTableGet, `config.tables` must not be null here.
void ISP_MLoadRefreshCfgContent(IspMloadCfg& config) {
    config.marked = false;
    config.dirty = {};
    Clear(*config.tables);
}

void* ISP_MLoadTableGet(u32 sramId, MloadTableLayout* tables) {
    const Table table = TableOf(sramId);
    return table && tables != nullptr ? reinterpret_cast<u8*>(tables) + table.offset : nullptr;
}

s32 ISP_MLoadTableSet(u32 sramId, const void* table, IspMloadCfg& config) {
    void* place = ISP_MLoadTableGet(sramId, config.tables);
    if (table == nullptr || place == nullptr) {
        return -1;
    }
    // A caller may have changed the table where it lies, and only wants it loaded.
    if (place != table) {
        std::memcpy(place, table, TableOf(sramId).size);
    }
    // A place was found, so the id has a table and lies within `dirty`.
    config.dirty[sramId] = true;
    return 0;
}

s32 ISP_MLoadTableShadSet(IspMloadCfg& config, IspMloadArea& image, u32 flags) {
    if ((flags & kMloadIspTables) == 0) {
        return -1;
    }
    bool took = false;
    for (u32 shadowId = 0; shadowId < ISP_MLoadGetMaxShdNum(); ++shadowId) {
        // Without kMloadEveryTable a change byte counts only when it is exactly 1.
        if ((flags & kMloadEveryTable) != 0 || image.changed[shadowId] == 1) {
            const u32 sramId = g_tShadIdToSramIdTable[shadowId];
            image.changed[shadowId] = 0;
            ISP_MLoadTableSet(sramId, ISP_MLoadTableGet(sramId, &image.tables), config);
            took = true;
        }
    }
    if (!took) {
        return -1;
    }
    // Reached only when a table was taken; otherwise the earlier mark stays.
    config.marked = (flags & kMloadMarked) != 0;
    return 0;
}

}  // namespace vemo::mload
