// Which table goes into which SRAM, and where it lies in a table buffer.
#pragma once

#include <vemo/mload.h>

#include <array>

namespace vemo::mload {

struct Table {
    u32 offset = 0;
    u32 size = 0;
    u32 entryBytes = 0;

    constexpr explicit operator bool() const { return size != 0; }
    constexpr u32 Entries() const { return size / entryBytes; }
};

// An empty table for an id that has none.
Table TableOf(u32 sramId);

extern const std::array<u8, MLOAD_SHADOW_COUNT> g_tShadIdToSramIdTable;

constexpr u32 ISP_MLoadGetMaxShdNum() {
    return MLOAD_SHADOW_COUNT;
}
constexpr u32 _IspMloadGetMaxShdId() {
    return ISP_MLoadGetMaxShdNum() - 1;
}
inline u32 ISP_MLoadGetWdrSize() {
    return TableOf(kMloadSramWdr).size;
}

// One frame's tables, and which of them have yet to be loaded.
struct IspMloadCfg {
    MloadTableLayout* tables = nullptr;
    BusAddr bus{};
    bool marked = false;
    std::array<bool, kMloadSramIds> dirty{};
};

// Zeroes the tables and forgets what was to be loaded.
void ISP_MLoadRefreshCfgContent(IspMloadCfg& config);

// These answer -1 or null for an id without a table.
s32 ISP_MLoadTableSet(u32 sramId, const void* table, IspMloadCfg& config);
void* ISP_MLoadTableGet(u32 sramId, MloadTableLayout* tables);

// Takes the tables that MloadFlags ask for, and clears their change bytes. Answers -1 when there were none.
s32 ISP_MLoadTableShadSet(IspMloadCfg& config, IspMloadArea& image, u32 flags);

}  // namespace vemo::mload
