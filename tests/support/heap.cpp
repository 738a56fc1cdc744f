/*
 * Hands out buffers of the chip's memory as the upper layer's allocator would, and records what is
 * out so that the board can check it at unload. Each buffer address and each mapping is recorded
 * when given and must be taken out again by its counterpart. The callback table carries no
 * context, so its functions go to the heap of the current board.
 */
#include "tests/support/heap.h"

#include "tests/support/board.h"

namespace vemo::test {
namespace {

constexpr u32 kLargestBuffer = 256 << 20;

}  // namespace

std::optional<BusAddr> Heap::Allocate(u32 size) {
    _system.scheduler.MaySleep("the upper layer's allocator");
    // The failure point is asked first, so a request that is too large still counts as an
    // allocation.
    if (_system.allocations.FailsNow() || size > kLargestBuffer) {
        return std::nullopt;
    }
    return *_buffers.insert(_system.chip.memory.Allocate(size, "a buffer of the upper layer's heap").bus).first;
}

void Heap::Free(BusAddr bus) {
    // Erasing is also the ownership test: a second Free of one address stops here and never
    // reaches the chip's memory.
    if (_buffers.erase(bus) == 0) {
        sim::Fault(sim::Format("0x%08x is given back to a heap that it is not from", Raw(bus)));
        return;
    }
    _system.chip.memory.Free(bus);
}

void* Heap::Map(BusAddr bus, u32 size) {
    const auto bytes = _system.chip.memory.Find(bus, size);
    if (!bytes) {
        sim::Fault(sim::Format("%u bytes at 0x%08x are mapped, but lie outside every live buffer", size, Raw(bus)));
    }
    // A bad range gives null without counting as an allocation.
    if (!bytes || _system.allocations.FailsNow()) {
        return nullptr;
    }
    _mappings.insert(bytes->data());
    return bytes->data();
}

void Heap::Unmap(const void* virt) {
    // Takes out one entry only, where erase would drop every equal one: a buffer mapped twice
    // needs two unmaps.
    if (!_mappings.extract(virt)) {
        sim::Fault("memory is unmapped that the heap did not map");
    }
}

const MemAllocatorCallbacks kHeapAllocator{
    .alloc = [](u32, const char*, u32 size, u64* address) -> s32 {
        const std::optional<BusAddr> bus = Board::The().heap.Allocate(size);
        *address = Raw(bus.value_or(BusAddr{}));
        return bus ? 0 : -1;
    },
    .free = [](u32, u64 address) -> s32 {
        Board::The().heap.Free(BusAddr{static_cast<u32>(address)});
        return 0;
    },
    .map = [](u64 address, u32 size, u8) { return Board::The().heap.Map(BusAddr{static_cast<u32>(address)}, size); },
    .unmap = [](void* memory) { Board::The().heap.Unmap(memory); },
    .flush = [](void*, u32) -> s32 { return 0; },
};

}  // namespace vemo::test
