// The upper layer's memory manager: what stands behind the allocator callbacks that it hands to an engine.
//
// An engine whose table has a shape of its own gets lambdas from its tests: Board::The().heap.Allocate(size) and so on.
#pragma once

#include <vemo/allocator.h>

#include <set>

#include "platform/host/system.h"

namespace vemo::test {

class Heap {
public:
    explicit Heap(host::System& system) : _system(system) {}

    // Guarded memory of the chip's. Allocate and Map count as allocations of the board, and so can be made to fail.
    std::optional<BusAddr> Allocate(u32 size);
    void Free(BusAddr bus);
    // Any live buffer can be mapped, not only those from Allocate.
    void* Map(BusAddr bus, u32 size);
    void Unmap(const void* virt);

    size_t BuffersOut() const { return _buffers.size(); }
    size_t MappingsOut() const { return _mappings.size(); }

private:
    host::System& _system;
    std::set<BusAddr> _buffers;
    std::multiset<const void*> _mappings;
};

// The board's heap, as most engines take it.
extern const MemAllocatorCallbacks kHeapAllocator;

}  // namespace vemo::test
