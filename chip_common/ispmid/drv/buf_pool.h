// Equal buffers cut from one block of memory. The pool takes no lock, and allocates only when it is made.
#pragma once

#include "base/memory.h"

namespace vemo::ispmid {

struct BufPoolEntry {
    bool inUse;
    u32 physical;
    u8* memory;
    BusAddr bus;
};

struct BufPool {
    Buffer<BufPoolEntry> entries;
    u32 elementSize = 0;
    u32 next = 0;
    u32 used = 0;
    u32 maxUsed = 0;

    explicit operator bool() const { return static_cast<bool>(entries); }
};

// Empty when there is no memory. Every function takes an empty pool.
BufPool BufPoolInit(u32 count, u32 elementSize, u32 physical, u8* memory, BusAddr bus);
void BufPoolRelease(BufPool& pool);

// Null when none is free.
BufPoolEntry* BufPoolGet(BufPool& pool);
// -1 for null.
s32 BufPoolPut(BufPool& pool, BufPoolEntry* entry);
// Takes every buffer back.
void BufPoolFlush(BufPool& pool);

inline u32 BufPoolGetElmSize(const BufPool& pool) {
    return pool.elementSize;
}
inline u32 BufPoolGetNumUsed(const BufPool& pool) {
    return pool.used;
}
inline u32 BufPoolGetMaxUsed(const BufPool& pool) {
    return pool.maxUsed;
}

inline u32 BufGetPhysAddr(const BufPoolEntry* entry) {
    return entry->physical;
}
inline u8* BufGetVirtAddr(const BufPoolEntry* entry) {
    return entry->memory;
}
inline BusAddr BufGetMiuAddr(const BufPoolEntry* entry) {
    return entry->bus;
}

}  // namespace vemo::ispmid
