/*
 * Hands out the memory behind each frame's tables and takes it back, every buffer being the size
 * of one MloadTableLayout. It comes from the registered allocator if there is one, and from direct
 * memory otherwise. One lock guards the allocator and the count of buffers out. An allocator is
 * accepted only while none is set and no buffer is out, and stays until it is forgotten.
 */
#include "mload/drv/memory.h"

#include "base/sync.h"
#include "base/time.h"

namespace vemo::mload {
namespace {

constexpr u32 kBufferBytes = sizeof(MloadTableLayout);
constexpr u8 kUncached = 0;

// A buffer must go back to where it came from, so the allocator cannot change while one exists.
constinit Mutex gLock;
constinit IspMemAllocatorCallbacks gAllocator{};
constinit u32 gBuffersOut = 0;

// The zeroed gAllocator fails this test, which is how the code tells that none has been handed in.
bool IsComplete(const IspMemAllocatorCallbacks& callbacks) {
    return callbacks.alloc && callbacks.free && callbacks.map && callbacks.unmap && callbacks.flush;
}

}  // namespace

s32 MloadSetMemAllocator(const IspMemAllocatorCallbacks* callbacks) {
    const Guard guard(gLock);
    if (callbacks == nullptr || !IsComplete(*callbacks) || IsComplete(gAllocator) || gBuffersOut != 0) {
        return -1;
    }
    gAllocator = *callbacks;
    return 0;
}

void ForgetAllocator() {
    const Guard guard(gLock);
    gAllocator = {};
}

void TableBuffer::TakeFromAllocator() {
    u64 address = 0;
    if (gAllocator.alloc(_userId, "ISP_MLOAD", kBufferBytes, &address) != 0) {
        CamOsPrintf("\n~[Mload-A]AllocMemFail!\n");
        return;
    }
    _tables = static_cast<MloadTableLayout*>(gAllocator.map(address, kBufferBytes, kUncached));
    if (_tables == nullptr) {
        // Given back at once, as the destructor does nothing for a buffer without tables.
        gAllocator.free(_userId, address);
        CamOsPrintf("\n~[Mload-A]MapMemFail!\n");
        return;
    }
    _bus = BusAddr{static_cast<u32>(address)};
}

void TableBuffer::TakeDirectMemory() {
    char name[24];
    CamOsSnprintf(name, sizeof name, "MloadMem%.6d", TimeOfDay().nanoseconds);
    _direct = DirectMemory(name, kBufferBytes);
    if (_direct) {
        _tables = reinterpret_cast<MloadTableLayout*>(_direct.data());
        _bus = _direct.Bus();
    }
}

void TableBuffer::MloadMallocNonCache() {
    const Guard guard(gLock);
    if (IsComplete(gAllocator)) {
        TakeFromAllocator();
    } else {
        TakeDirectMemory();
    }
    if (_tables != nullptr) {
        ++gBuffersOut;
    }
}

void TableBuffer::MloadFreeNonCache() {
    if (_tables == nullptr) {
        return;
    }
    const Guard guard(gLock);
    // An empty `_direct` means that the allocator supplied the memory. Direct memory is returned
    // by that member's own destructor, after this.
    if (!_direct) {
        gAllocator.unmap(_tables);
        gAllocator.free(_userId, Raw(_bus));
    }
    --gBuffersOut;
}

void TableBuffer::Flush() const {
    // The upper layer's memory is mapped uncached.
    if (_direct) {
        _direct.Flush();
    }
}

}  // namespace vemo::mload
