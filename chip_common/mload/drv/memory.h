// The memory of the table buffers: the upper layer's once it has handed in an allocator, and else our own.
#pragma once

#include <vemo/mload.h>

#include "base/memory.h"

namespace vemo::mload {

s32 MloadSetMemAllocator(const IspMemAllocatorCallbacks* callbacks);
// No buffer may be left.
void ForgetAllocator();

// Contiguous memory that the engine sees as the CPU wrote it, once it is flushed.
class TableBuffer : Pinned {
public:
    // Empty when there is no memory.
    explicit TableBuffer(u32 userId) : _userId(userId) { MloadMallocNonCache(); }
    ~TableBuffer() { MloadFreeNonCache(); }

    MloadTableLayout* Tables() const { return _tables; }
    BusAddr Bus() const { return _bus; }
    void Flush() const;

private:
    void MloadMallocNonCache();
    void MloadFreeNonCache();
    void TakeFromAllocator();
    void TakeDirectMemory();

    u32 _userId;
    DirectMemory _direct;
    MloadTableLayout* _tables = nullptr;
    BusAddr _bus{};
};

}  // namespace vemo::mload
