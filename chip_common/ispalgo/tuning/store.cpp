/*
 * Keeps the tuning values in one heap buffer and copies whole items in and out by id. Dbg_Items
 * supplies each item's offset, type and dimensions, from which its position and byte count follow.
 * Cfg_InitDbgBuf comes first, then cfg_InitBinInfo can load an image, and cfg_ReleaseDBGInfo frees
 * both allocations. The lookups by id answer -1 for an id outside the table; a group marker counts
 * as success, but has no values to copy.
 */
#include <platform/memory.h>
#include <vemo/tuning.h>

#include <cstring>

#include "ispalgo/tuning/item_table.h"

namespace {

using vemo::tuning::CfgItemInfo;
using vemo::tuning::Dbg_Items;
using vemo::tuning::kItemCount;

// Null for a group marker, which has no place in the buffer.
u8* ValuesOf(const CfgDbgBuf* store, const CfgItemInfo& item) {
    if (item.type == vemo::tuning::kGroupMarkerType) {
        return nullptr;
    }
    // Steps over the id that opens the item: IQ_ITP_COLORTRANS lies at 39115, so its values begin
    // at 39119. Such odd offsets are why values are moved with memcpy.
    return store->buffer + item.offset + vemo::tuning::kItemHeaderBytes;
}

// For a scalar this is less than its slot in the store: a u32 copies 4 of the 16 bytes.
u32 CopiedBytes(const CfgItemInfo& item) {
    return IQ_PARAMETER_TYPE(item.type, 0) * item.rows * item.columns;
}

}  // namespace

u32 Cfg_InitDbgBufInfo() {
    // The offsets are worked out at compile time, and the table closes with a marker.
    return Dbg_Items.back().offset;
}

s32 Cfg_InitDbgBuf(CfgDbgBuf** handle) {
    *handle = static_cast<CfgDbgBuf*>(CamOsMemCalloc(1, sizeof(CfgDbgBuf)));
    CfgDbgBuf* store = *handle;
    if (!store) {
        return -1;
    }
    store->size = Cfg_InitDbgBufInfo();
    store->buffer = static_cast<u8*>(CamOsMemCalloc(1, store->size));
    if (!store->buffer) {
        // Frees the descriptor and clears the handle, so the caller finds null after either
        // allocation fails.
        cfg_ReleaseDBGInfo(handle);
        return -1;
    }
    return 0;
}

u32 Cfg_GetDbgBufSize(CfgDbgBuf* store) {
    return store->size;
}

// The image must hold a header and at least store->size bytes after it. The sum wraps at 32 bits
// and leaves out the one to three bytes that may follow the last whole word.
u32 cfg_InitBinInfo(CfgDbgBuf* store, const u8* image) {
    std::memcpy(store->buffer, image + sizeof(CfgImageHeader), store->size);
    u32 checksum = 0;
    for (u32 offset = 0; offset + sizeof(u32) <= store->size; offset += sizeof(u32)) {
        u32 word;
        std::memcpy(&word, store->buffer + offset, sizeof(word));
        checksum += word;
    }
    return checksum;
}

s32 cfg_ReleaseDBGInfo(CfgDbgBuf** handle) {
    if (CfgDbgBuf* store = *handle) {
        CamOsMemRelease(store->buffer);
        CamOsMemRelease(store);
        *handle = nullptr;
    }
    return 0;
}

s32 cfg_getcfg_info_byenum(CfgDbgBuf*, u32 id, u32, u32 info[CFG_INFO_WORDS]) {
    if (id >= kItemCount) {
        return -1;
    }
    const CfgItemInfo& item = Dbg_Items[id];
    info[CFG_INFO_COLUMNS] = item.columns;
    info[CFG_INFO_ROWS] = item.rows;
    info[CFG_INFO_TYPE] = item.type;
    info[CFG_INFO_OFFSET] = item.offset;
    return 0;
}

s32 cfg_getcfgbyenum(CfgDbgBuf* store, u32 id, void* destination) {
    if (id >= kItemCount) {
        return -1;
    }
    if (const u8* values = ValuesOf(store, Dbg_Items[id])) {
        std::memcpy(destination, values, CopiedBytes(Dbg_Items[id]));
    }
    return 0;
}

s32 cfg_setcfgbyenum(CfgDbgBuf* store, u32 id, const void* source) {
    if (id >= kItemCount) {
        return -1;
    }
    if (u8* values = ValuesOf(store, Dbg_Items[id])) {
        std::memcpy(values, source, CopiedBytes(Dbg_Items[id]));
    }
    return 0;
}

// Hands out a pointer into the store itself, valid until the release; for a marker it is null
// although the result is 0.
s32 cfg_getcfgbyenum_ptr(CfgDbgBuf* store, u32 id, void** values) {
    if (id >= kItemCount) {
        return -1;
    }
    *values = ValuesOf(store, Dbg_Items[id]);
    return 0;
}

// An s16 array, for instance, has code 8 + 2 + 1 = 11, which gives 2 bytes.
u32 IQ_PARAMETER_TYPE(u32 type, u32) {
    // Scalars, arrays and grids of u8, s8, u16, s16, u32 and s32; the codes in between are not used.
    constexpr u8 kWidths[] = {1, 1, 2, 2, 4, 4, 1, 1, 1, 1, 2, 2, 4, 4, 1, 1, 1, 2, 2, 4, 4};
    return type < sizeof(kWidths) ? kWidths[type] : 1;
}
