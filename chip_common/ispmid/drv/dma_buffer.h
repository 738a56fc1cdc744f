// The memory that the ISP reads and writes, and the allocator that serves it until a caller brings its own.
#pragma once

#include <vemo/allocator.h>

#include <span>

#include "base/owner.h"

namespace vemo::ispmid {

s32 CameraMemAlloc(u32 channel, const char* name, u32 size, u64* address);
s32 CameraMemFree(u32 channel, u64 address);
void* CameraMemMap(u64 address, u32 size, u8 cached);
void CameraMemUnmap(void* memory);
// Invalidates: the range is one that the ISP writes.
s32 CameraFlushCache(void* memory, u32 size);

enum class Mapping : u8 { Uncached, Cached };

// A mapped buffer. It remembers the allocator that made it, since the one in use can change.
class DmaBuffer {
public:
    constexpr DmaBuffer() = default;
    DmaBuffer(DmaBuffer&& other) : _block(std::exchange(other._block, {})) {}
    DmaBuffer& operator=(DmaBuffer other) {
        std::swap(_block, other._block);
        return *this;
    }
    ~DmaBuffer() { CameraFreeDmaBuffer(); }

    explicit operator bool() const { return _block.memory != nullptr; }
    u8* data() const { return _block.memory; }
    u32 size() const { return _block.size; }
    std::span<u8> Span() const { return {data(), size()}; }
    BusAddr Bus() const { return _block.bus; }
    // A caller's allocator knows only bus addresses, which then stand for the physical ones too.
    u32 Physical() const { return _block.physical; }

    void Zero() const;
    void Flush() const { Flush(data(), size()); }
    void Flush(void* part, u32 bytes) const { _block.allocator.flush(part, bytes); }

private:
    friend DmaBuffer CameraAllocDmaBuffer(u32, const MemAllocatorCallbacks*, const char*, u32, Mapping);

    void CameraFreeDmaBuffer();

    struct Block {
        MemAllocatorCallbacks allocator;
        u32 channel;
        u8* memory;
        BusAddr bus;
        u32 physical;
        u32 size;
    } _block{};
};

// From `callers`, or when that is null from the handler's allocator. Empty on failure.
DmaBuffer CameraAllocDmaBuffer(u32 channel, const MemAllocatorCallbacks* callers, const char* name, u32 size,
                               Mapping mapping);

// The ISP's DMAs take an aligned address inside a memory unit, and the unit apart from it.
BusAddr AlignedForDma(BusAddr address);
BusAddr InsideMemoryUnit(BusAddr address);
u32 MemoryUnitOf(BusAddr address);

}  // namespace vemo::ispmid
