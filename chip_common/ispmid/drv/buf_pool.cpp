/*
 * Hands out equal slices of one memory block by flagging entries as in use. BufPoolGet searches in
 * a circle from `next`, BufPoolPut frees one entry, and BufPoolFlush frees them all and restarts
 * the search.
 */
#include "ispmid/drv/buf_pool.h"

#include <algorithm>

#include "ispmid/drv/modes.h"

namespace vemo::ispmid {

BufPool BufPoolInit(u32 count, u32 elementSize, u32 physical, u8* memory, BusAddr bus) {
    BufPool pool{.entries = Buffer<BufPoolEntry>(count), .elementSize = elementSize};
    u32 offset = 0;
    for (BufPoolEntry& entry : pool.entries) {
        // The same offset applies to all three addresses: with 256-byte elements, entry 2 lies 512
        // bytes into each.
        entry = {.inUse = false, .physical = physical + offset, .memory = memory + offset, .bus = bus + offset};
        offset += elementSize;
    }
    return pool;
}

void BufPoolRelease(BufPool& pool) {
    pool = {};
}

BufPoolEntry* BufPoolGet(BufPool& pool) {
    const u32 count = pool.entries.size();
    // With four entries and `next` at 3, the order is 3, 0, 1, 2. An empty pool skips the loop,
    // and so the modulo by zero.
    for (u32 step = 0; step < count; ++step) {
        BufPoolEntry& entry = pool.entries[(pool.next + step) % count];
        if (!entry.inUse) {
            entry.inUse = true;
            pool.next = (pool.next + 1) % count;
            pool.maxUsed = std::max(pool.maxUsed, ++pool.used);
            return &entry;
        }
    }
    return nullptr;
}

s32 BufPoolPut(BufPool& pool, BufPoolEntry* entry) {
    if (entry == nullptr) {
        return kFailed;
    }
    entry->inUse = false;
    // An entry put back after a flush finds the count at 0, which must not wrap.
    if (pool.used != 0) {
        --pool.used;
    }
    return kOk;
}

void BufPoolFlush(BufPool& pool) {
    pool.next = 0;
    pool.used = 0;
    for (BufPoolEntry& entry : pool.entries) {
        entry.inUse = false;
    }
}

}  // namespace vemo::ispmid
