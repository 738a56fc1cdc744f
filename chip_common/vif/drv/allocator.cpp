#include "vif/drv/allocator.h"

#include "base/log.h"
#include "base/memory.h"

namespace vemo::vif {
namespace {

// Lies in front of each buffer, because a release is given only the buffer's address.
struct BlockHeader {
    u32 kernelAddress;
    u32 physical;
    BusAddr bus;
    u32 size;  // with this header
};
VEMO_ASSERT_SIZE(BlockHeader, 16);

s32 _DrvVifSysMalloc(u32 /*userId*/, const char* name, u32 size, u64* address) {
    BlockHeader header{};
    void* block = nullptr;
    if (__builtin_add_overflow(size, sizeof header, &header.size) ||
        CamOsDirectMemAlloc(name, header.size, &block, &header.physical, &header.bus) != CAM_OS_OK) {
        return -1;
    }
    header.kernelAddress = AddressBits(block);
    std::memcpy(block, &header, sizeof header);
    *address = Raw(header.bus + sizeof header);
    CamOsPrintf("CamOsDirectMemAlloc miu=0x%X, virt=0x%X\n", Raw(header.bus), header.kernelAddress);
    return 0;
}

s32 _DrvVifSysMfree(u32 /*userId*/, u64 address) {
    BlockHeader header{};
    void* block = CamOsDirectMemPhysToVirt(PhysicalOf(BusAddr{static_cast<u32>(address)} - sizeof header));
    if (block == nullptr) {
        return -1;
    }
    std::memcpy(&header, block, sizeof header);
    CamOsPrintf("CamOsDirectMemRelease Phys=0x%X, Size=0x%X\n", header.physical, header.size);
    CamOsDirectMemRelease(block, header.size);
    return 0;
}

// Only the hardware uses these buffers, so they are neither mapped nor cached.
void* _DrvVifSysMemMap(u64 /*address*/, u32 /*size*/, u8 /*cached*/) {
    return nullptr;
}

void _DrvVifSysMemUnMap(void* /*memory*/) {}

s32 _DrvVifSysFlashCache(void* /*memory*/, u32 /*size*/) {
    return 0;
}

}  // namespace

int DrvVifGetSysMemAlloc(MemAllocatorCallbacks* table) {
    if (table == nullptr) {
        return -1;
    }
    *table = {_DrvVifSysMalloc, _DrvVifSysMfree, _DrvVifSysMemMap, _DrvVifSysMemUnMap, _DrvVifSysFlashCache};
    return 0;
}

}  // namespace vemo::vif
