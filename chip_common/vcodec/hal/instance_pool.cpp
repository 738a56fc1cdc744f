#include "vcodec/hal/instance_pool.h"

#include <algorithm>

#include "base/math.h"
#include "base/memory.h"
#include "vcodec/family.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vfun;

}  // namespace

RetCode InitInstPoolForCodec(u32 core) {
    VpuInstancePool* pool = codec3_get_instance_pool(core);
    if (pool == nullptr) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    if (!std::exchange(pool->initialised, true)) {
        for (u32 index = 0; index < kMaxInstances; ++index) {
            pool->slots[index] = {.instIndex = index};
        }
    }
    return RETCODE_SUCCESS;
}

RetCode GetInstOfCodec(u32 core, VpuCodecInstance*& handle) {
    handle = nullptr;
    VpuInstancePool* pool = codec3_get_instance_pool(core);
    if (pool == nullptr) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    const auto slot = std::ranges::find(pool->slots, 0u, &VpuCodecInstance::inUse);
    if (slot == pool->slots.end() || codec3_open_instance(core) != 0) {
        return RETCODE_FAILURE;
    }
    *slot = {.inUse = 1,
             .instIndex = slot->instIndex,
             .coreIdx = core,
             .codecMode = CodecMode::None,
             .codecModeAux = -1,
             .productId = kProductId,
             .isDecoder = 1};
    handle = &*slot;
    return RETCODE_SUCCESS;
}

RetCode AllocateCodecInfo(VpuCodecInstance& instance) {
    instance.CodecInfo = static_cast<CodecInfoBlock*>(CamOsMemCalloc(1, sizeof(CodecInfoBlock)));
    if (instance.CodecInfo == nullptr) {
        VEN_ERROR(kLog, "%s:%d handleSize=%u pInst->CodecInfo is null.", __func__, __LINE__,
                  u32{sizeof(CodecInfoBlock)});
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    ven_mem_allc_release_cnt.Add(1);
    return RETCODE_SUCCESS;
}

void FreeCodecInstance(VpuCodecInstance& instance) {
    if (CodecInfoBlock* info = std::exchange(instance.CodecInfo, nullptr)) {
        CamOsMemRelease(info);
        ven_mem_allc_release_cnt.Subtract(1);
    }
    CoreGuard guard(instance.coreIdx);
    instance.codecMode = CodecMode::None;
    instance.codecModeAux = -1;
    codec3_close_instance(instance.coreIdx);
    instance.inUse = 0;
}

RetCode CheckInstanceValidity(const VpuCodecInstance* handle) {
    const VpuInstancePool* pool = codec3_get_instance_pool(kCore);
    if (pool == nullptr) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    const bool inPool = std::ranges::any_of(pool->slots, [&](const VpuCodecInstance& slot) { return &slot == handle; });
    return inPool ? RETCODE_SUCCESS : RETCODE_INVALID_HANDLE;
}

RetCode CheckCodecInstanceEffective(const VpuCodecInstance* handle) {
    if (CheckInstanceValidity(handle) != RETCODE_SUCCESS || handle->inUse == 0) {
        return RETCODE_INVALID_HANDLE;
    }
    if (handle->codecMode < CodecMode::H265Decoder || handle->codecMode > CodecMode::H264Encoder) {
        VEN_ERROR(kLog, "%s:%d pInst->codecMode=0x%x not support.", __func__, __LINE__, Raw(handle->codecMode));
        return RETCODE_INVALID_HANDLE;
    }
    return RETCODE_SUCCESS;
}

void PendInstance(u32 core, VpuCodecInstance* instance) {
    if (VpuInstancePool* pool = codec3_get_instance_pool(core)) {
        pool->pended = instance;
    }
}

void UnpendInstance(u32 core) {
    PendInstance(core, nullptr);
}

VpuCodecInstance* GetPendedInstance(u32 core) {
    const VpuInstancePool* pool = codec3_get_instance_pool(core);
    return pool != nullptr ? pool->pended : nullptr;
}

s32 GetPendedInstanceIndex(u32 core) {
    const VpuCodecInstance* pended = GetPendedInstance(core);
    return pended != nullptr ? static_cast<s32>(pended->instIndex) : -1;
}

RetCode LockCore(u32 core) {
    return codec3_lock(core) == 0 ? RETCODE_SUCCESS : RETCODE_FAILURE;
}

void UnlockCore(u32 core) {
    codec3_unlock(core);
}

RetCode LockDispFlag(u32 core) {
    return codec3_disp_lock(core) == 0 ? RETCODE_SUCCESS : RETCODE_FAILURE;
}

void UnlockDispFlag(u32 core) {
    codec3_disp_unlock(core);
}

}  // namespace vemo::vcodec
