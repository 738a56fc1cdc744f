#include "vcodec/hal/dma_memory.h"

#include <cstring>

#include "base/math.h"
#include "base/memory.h"
#include "vcodec/hal/miu_protect.h"
#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vdev;

struct CommonPiece {
    VpuBuffer CommonMemory::*buffer;
    u32 size;
};

// In the order in which they lie in the common memory.
constexpr CommonPiece kCommonPieces[] = {
    {&CommonMemory::vpu_code_memory, kCodeMemoryBytes},
    {&CommonMemory::vdec_task_memory, 0x48000},
    {&CommonMemory::vpu_temp_memory, 0x1D000},
    {&CommonMemory::reserved, 0x2000},
    {&CommonMemory::firmwareInfo, 0x1000},
    {&CommonMemory::vpu_ramlog_memory, 0x2000},
};

const CodecMemAllocatorCallbacks* AllocatorFor(CodecType type) {
    const VpuDeviceInfo& device = Device();
    const bool useEncoder =
        type == CodecType::Encoder || (type == CodecType::Common && device.encoderAllocator.alloc != nullptr);
    const CodecMemAllocatorCallbacks& allocator = useEncoder ? device.encoderAllocator : device.decoderAllocator;
    if (type > CodecType::Common || allocator.alloc == nullptr) {
        VEN_ERROR(kLog, "invalid kma codec type, no KMACB to use");
        return nullptr;
    }
    return &allocator;
}

// The protected heap has room for one buffer per configured channel.
bool ClaimProtectedChannel() {
    VcodecAttr& attributes = *GetVemoVcodecAttr();
    Guard guard(attributes.mutex);
    if (attributes.protectedBuffers >= attributes.encoderChannels + attributes.decoderChannels) {
        return false;
    }
    ++attributes.protectedBuffers;
    return true;
}

void ReturnProtectedChannel() {
    VcodecAttr& attributes = *GetVemoVcodecAttr();
    Guard guard(attributes.mutex);
    --attributes.protectedBuffers;
}

// Log readers know these failures by the allocator's name.
constexpr const char* kAllocating = "_codec3_allocate_KMA_alloc";

bool AllocateAndMap(const CodecMemAllocatorCallbacks& allocator, void* owner, VpuBuffer& buffer, const char* heapName,
                    const char* name, Mapping mapping) {
    u64 address = 0;
    if (allocator.alloc(owner, heapName, name, buffer.size, &address) != 0) {
        VEN_ERROR(kLog, "alloc cma fail %s %d Name:%s size:0x%x", kAllocating, __LINE__, name, buffer.size);
        return false;
    }
    if (mapping == Mapping::Kernel) {
        buffer.virt_addr = static_cast<u8*>(allocator.map(address, buffer.size, false));
        if (buffer.virt_addr == nullptr) {
            allocator.free(owner, address);
            VEN_ERROR(kLog, "cma map fail %s %d Name:%s size:0x%x", kAllocating, __LINE__, name, buffer.size);
            return false;
        }
        _codec3_memset(buffer.virt_addr, buffer.size);
    }
    buffer.phys_addr = BusAddr{static_cast<u32>(address)};
    return true;
}

const VpuBuffer* AllocateCommonBlock(CommonMemory& memory) {
    constexpr const char* kName = "vcodec_dev";
    if (AllocateProtectedBuffer(nullptr, memory.vpu_protected_common_memory, kCommonMemoryBytes, kName,
                                CodecType::Common)) {
        return &memory.vpu_protected_common_memory;
    }
    VEN_INFO(kLog, "%s:%d _codec3_allocate_MiuProtectKMA_alloc return erorr.", "codec3_allocate_common_memory",
             __LINE__);
    if (AllocateBuffer(nullptr, memory.vpu_common_memory, kCommonMemoryBytes, kName, CodecType::Common,
                       Mapping::Kernel)) {
        return &memory.vpu_common_memory;
    }
    return nullptr;
}

bool CanCopy(u32 core, const VpuBuffer& buffer, size_t bytes) {
    return DeviceIsOpen(core) && buffer.virt_addr != nullptr && bytes <= buffer.size;
}

}  // namespace

s32 _codec3_allocate_KMA_alloc(void* owner, VpuBuffer& buffer, const char* heapName, const char* name, Mapping mapping,
                               CodecType type) {
    buffer.phys_addr = kNoAddress;
    buffer.virt_addr = nullptr;
    const CodecMemAllocatorCallbacks* allocator = AllocatorFor(type);
    if (allocator == nullptr) {
        return -1;
    }
    if (!IsAligned(buffer.size, kPageBytes)) {
        VEN_WARN(kLog, "%s Cma Allocate Size(0x%x) is not 4k Align ", name, buffer.size);
    }
    const bool counted = codec3_miu_channel_buffer(heapName != nullptr, type);
    if (counted && !ClaimProtectedChannel()) {
        return -1;
    }
    if (AllocateAndMap(*allocator, owner, buffer, heapName, name, mapping)) {
        return 0;
    }
    if (counted) {
        ReturnProtectedChannel();
    }
    return -1;
}

void _codec3_allocate_KMA_free(void* owner, VpuBuffer& buffer, CodecType type, Heap heap) {
    const CodecMemAllocatorCallbacks* allocator = AllocatorFor(type);
    if (allocator == nullptr) {
        return;
    }
    if (buffer.virt_addr != nullptr) {
        allocator->unmap(buffer.virt_addr);
    }
    if (buffer.phys_addr == BusAddr{} || buffer.phys_addr == kNoAddress) {
        VEN_ERROR(kLog, "pDevBuf->phys_addr invalid");
    }
    allocator->free(owner, Raw(buffer.phys_addr));
    if (codec3_miu_channel_buffer(heap == Heap::Protected, type)) {
        ReturnProtectedChannel();
    }
    buffer = {};
}

s32 codec3_allocate_dma_memory(void* owner, u32 core, VpuBuffer& buffer, const char* name, CodecType type,
                               Mapping mapping) {
    return DeviceIsOpen(core) ? _codec3_allocate_KMA_alloc(owner, buffer, nullptr, name, mapping, type) : -1;
}

void codec3_free_dma_memory(void* owner, u32 core, VpuBuffer& buffer, CodecType type) {
    if (DeviceIsOpen(core) && buffer.size != 0) {
        _codec3_allocate_KMA_free(owner, buffer, type, Heap::Default);
    }
}

// Both work on a copy, so that a debug node never sees a half-made buffer.
bool AllocateBuffer(void* owner, VpuBuffer& buffer, u32 size, const char* name, CodecType type, Mapping mapping) {
    VpuBuffer fresh{size};
    const bool allocated = codec3_allocate_dma_memory(owner, kCore, fresh, name, type, mapping) == 0;
    buffer = allocated ? fresh : VpuBuffer{};
    return allocated;
}

bool AllocateProtectedBuffer(void* owner, VpuBuffer& buffer, u32 size, const char* name, CodecType type) {
    const VcodecAttr& attributes = *GetVemoVcodecAttr();
    VpuBuffer fresh{size};
    const bool allocated =
        attributes.bMiuProtectHeapValid &&
        _codec3_allocate_KMA_alloc(owner, fresh, attributes.u8KMAHeapName.data(), name, Mapping::Kernel, type) == 0;
    buffer = allocated ? fresh : VpuBuffer{};
    return allocated;
}

s32 codec3_allocate_common_memory(u32 core) {
    VpuInstancePool* pool = codec3_get_instance_pool(core);
    if (pool == nullptr) {
        return -1;
    }
    if (pool->commonMemory.size == 0) {
        CommonMemory& memory = Device().memory;
        memory = {};
        const VpuBuffer* block = AllocateCommonBlock(memory);
        if (block == nullptr) {
            return -1;
        }
        pool->commonMemory = *block;
        u32 offset = 0;
        for (const CommonPiece& piece : kCommonPieces) {
            memory.*piece.buffer = block->Slice(offset, piece.size);
            offset += piece.size;
        }
    }
    const VpuBuffer& block = pool->commonMemory;
    VEN_INFO(kLog, "[codec3_device] codec3_get_common_memory physaddr=0x%x, size=%d, virtaddr=0x%lx",
             Raw(block.phys_addr), block.size, reinterpret_cast<unsigned long>(block.virt_addr));
    return 0;
}

void codec3_free_common_memory(VpuDeviceInfo& device) {
    CommonMemory& memory = device.memory;
    for (VpuBuffer* block : {&memory.vpu_common_memory, &memory.vpu_protected_common_memory, &memory.vpu_vlc_memory}) {
        codec3_free_dma_memory(nullptr, kCore, *block, CodecType::Common);
    }
    memory = {};
}

void FlushForDevice(void* address, u32 size) {
    const VpuDeviceInfo& device = Device();
    for (const CodecFlushFunction flush : {device.encoderAllocator.flush, device.decoderAllocator.flush}) {
        if (flush != nullptr) {
            flush(address, size);
            return;
        }
    }
    CamOsMemFlush(address, size);
}

s32 _codec3_memset(void* address, u32 size) {
    std::memset(address, 0, size);
    FlushForDevice(address, size);
    return 0;
}

s32 codec3_write_memory(u32 core, VpuBuffer buffer, std::span<u8> data, u32 endian) {
    if (!CanCopy(core, buffer, data.size())) {
        return -1;
    }
    SwapEndian(data, endian);
    std::copy(data.begin(), data.end(), buffer.virt_addr);
    FlushForDevice(buffer.virt_addr, data.size());
    return static_cast<s32>(data.size());
}

s32 codec3_read_memory(u32 core, VpuBuffer buffer, std::span<u8> data, u32 endian) {
    if (!CanCopy(core, buffer, data.size())) {
        return -1;
    }
    std::copy_n(buffer.virt_addr, data.size(), data.begin());
    SwapEndian(data, endian);
    return static_cast<s32>(data.size());
}

}  // namespace vemo::vcodec
