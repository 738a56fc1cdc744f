#include "jpd/drv/dma_buffer.h"

#include "base/sync.h"
#include "jpd/drv/log.h"

namespace vemo::jpd {
namespace {

constinit SpinLock gAllocatorLock;
constinit JpdMemAllocatorCallbacks gAllocator{};

bool IsComplete(const JpdMemAllocatorCallbacks& set) {
    return set.allocate && set.free && set.map && set.unmap && set.flush;
}

JpdMemAllocatorCallbacks get_Allocate_info() {
    const Guard guard(gAllocatorLock);
    return gAllocator;
}

}  // namespace

bool SetAllocator(const JpdMemAllocatorCallbacks& callbacks) {
    if (IsComplete(get_Allocate_info())) {
        JPD_LOG(INFO, "E_VEMO_JPD_DBG_INFO[VEMO_JPD,%s]JPD KMA callback function success\n");
    }
    if (!IsComplete(callbacks)) {
        JPD_LOG(WARN, "E_VEMO_JPD_DBG_WARN[VEMO_JPD,%s]JPD KMA callback function is NULL!\n");
        return false;
    }
    const Guard guard(gAllocatorLock);
    gAllocator = callbacks;
    return true;
}

bool DmaBuffer::Allocate_KMA_alloc(const char* name, u32 size) {
    Release();
    _allocator = get_Allocate_info();
    name = *name != '\0' ? name : "jpd_dma";
    u64 address = kNoAddress;
    if (!IsComplete(_allocator) || _allocator.allocate(0, 0, name, size, &address) != 0) {
        CamOsPrintf("alloc cma fail %s %d Name:%s size:0x%x\n", __func__, __LINE__, name, size);
        return false;
    }
    _owned = Map(address, size);
    if (!_owned) {
        _allocator.free(0, address);
        CamOsPrintf("cma map fail %s %d Name:%s size:0x%x\n", __func__, __LINE__, name, size);
    }
    return _owned;
}

bool DmaBuffer::map_phys_addr_to_virt_base(u64 address, u32 size) {
    Release();
    _allocator = get_Allocate_info();
    if (size == 0) {
        CamOsPrintf("size invaild,pls check\n");
        return false;
    }
    if (!IsComplete(_allocator) || !Map(address, size)) {
        CamOsPrintf("cma map fail %s %d size:0x%x\n", __func__, __LINE__, size);
        return false;
    }
    return true;
}

void DmaBuffer::Allocate_KMA_free() {
    if (!_owned) {
        CamOsPrintf("allocate_KMA_free pDevBuf->phys_addr invalid\n");
    }
    Release();
}

void DmaBuffer::Abandon() {
    _address = kNoAddress;
    _bytes = {};
    _owned = false;
}

bool DmaBuffer::Map(u64 address, u32 size) {
    u8* mapping = static_cast<u8*>(_allocator.map(address, size, 0));
    if (mapping != nullptr) {
        _address = address;
        _bytes = {mapping, size};
    }
    return mapping != nullptr;
}

void DmaBuffer::ummap_virt_base() {
    if (!_bytes.empty()) {
        _allocator.unmap(_bytes.data());
    }
}

void DmaBuffer::Release() {
    ummap_virt_base();
    if (_owned) {
        _allocator.free(0, _address);
    }
    Abandon();
}

}  // namespace vemo::jpd
