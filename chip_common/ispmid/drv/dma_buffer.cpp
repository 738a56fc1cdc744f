/*
 * Allocates, maps and frees the memory shared with the ISP, and brings bus addresses into the form
 * that its DMAs take. CameraAllocDmaBuffer works through a table of callbacks, the caller's or
 * gCore's, and the DmaBuffer keeps a copy of it for its own release. The CameraMem functions have
 * the form of such callbacks and rest on the platform's direct memory, where mapping only converts
 * an address and unmapping has nothing to undo.
 */
#include "ispmid/drv/dma_buffer.h"

#include "base/math.h"
#include "ispmid/drv/handler.h"
#include "ispmid/hal/registers.h"

namespace vemo::ispmid {
namespace {

void* DirectMemoryAt(u64 address) {
    return CamOsDirectMemPhysToVirt(PhysicalOf(BusAddr{static_cast<u32>(address)}));
}

}  // namespace

s32 CameraMemAlloc(u32, const char* name, u32 size, u64* address) {
    void* memory = nullptr;
    BusAddr bus{};
    if (CamOsDirectMemAlloc(name, size, &memory, nullptr, &bus) != CAM_OS_OK) {
        return kFailed;
    }
    *address = Raw(bus);
    return kOk;
}

s32 CameraMemFree(u32, u64 address) {
    // The platform knows the size of its blocks.
    return CamOsDirectMemRelease(DirectMemoryAt(address), 0) == CAM_OS_OK ? kOk : kFailed;
}

void* CameraMemMap(u64 address, u32, u8) {
    return DirectMemoryAt(address);
}

void CameraMemUnmap(void*) {}

s32 CameraFlushCache(void* memory, u32 size) {
    CamOsMemInvalidate(memory, size);
    return kOk;
}

void DmaBuffer::Zero() const {
    std::memset(data(), 0, size());
}

// The flush needs the mapping, so it comes first, and the block is freed only once it is unmapped.
// A default or moved-from buffer has null memory and skips all three.
void DmaBuffer::CameraFreeDmaBuffer() {
    if (*this) {
        Flush();
        _block.allocator.unmap(_block.memory);
        _block.allocator.free(_block.channel, Raw(_block.bus));
    }
}

DmaBuffer CameraAllocDmaBuffer(u32 channel, const MemAllocatorCallbacks* callers, const char* name, u32 size,
                               Mapping mapping) {
    const MemAllocatorCallbacks& allocator = callers != nullptr ? *callers : gCore.allocator;
    u64 address = 0;
    if (const s32 error = allocator.alloc(channel, name, size, &address); error != 0) {
        ISP_ERROR("[ISP] Failed to allocate physical memory, req size = 0x%X, err code = 0x%X\n", size, error);
        return {};
    }
    const bool cached = mapping == Mapping::Cached;
    auto* memory = static_cast<u8*>(allocator.map(address, size, cached));
    if (memory == nullptr) {
        ISP_ERROR("[%s] Alloc [%s] fail to map Virt=0 from Miu=0x%llx", __func__, name, address);
        // No DmaBuffer owns the block yet, so no destructor would free it.
        allocator.free(channel, address);
        return {};
    }

    const BusAddr bus{static_cast<u32>(address)};
    DmaBuffer buffer;
    buffer._block = {allocator, channel, memory, bus, callers != nullptr ? Raw(bus) : PhysicalOf(bus), size};
    ISP_INFO("[%s]Sz=0x%x , Vir=0x%x, Miu=0x%x, Phys=0x%x, C=%d, L_Miu=0x%x, L_Virt=0x%x ==\n", name, size,
             AddressBits(memory), Raw(bus), buffer.Physical(), cached, Raw(bus + size), AddressBits(memory + size));
    return buffer;
}

BusAddr AlignedForDma(BusAddr address) {
    return BusAddr{AlignUp(Raw(address), kDmaAlignment)};
}

// Aligns before it splits, as MemoryUnitOf does. An address just below the boundary that rounds up
// to it therefore gives offset 0 here and unit 1 there, and the two results still belong together.
BusAddr InsideMemoryUnit(BusAddr address) {
    return BusAddr{Raw(AlignedForDma(address)) % Raw(GetMiuSelBoundry())};
}

u32 MemoryUnitOf(BusAddr address) {
    return AlignedForDma(address) >= GetMiuSelBoundry() ? 1 : 0;
}

}  // namespace vemo::ispmid
