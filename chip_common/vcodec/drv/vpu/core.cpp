// The operations of the VPU API that belong to no instance.
#include "vcodec/drv/vpu/vpu_api.h"
#include "vcodec/hal/debug.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kApiLog;

}  // namespace

RetCode VPU_InitWithBitcode(u32 core, File& image, u32 units) {
    if (core != kCore || !image || units == 0) {
        return VPU_REFUSE(kLog);
    }
    if (codec3_init(core) != 0) {
        return RETCODE_FAILURE;
    }
    InitInstPoolForCodec(core);
    const RetCode reset = ProductVpuReset(core, ResetMode::BeforeBoot);
    return reset != RETCODE_SUCCESS ? reset : ProductVpuInit(core, image, units);
}

// The release takes the core lock, so it waits for a command in flight.
RetCode VPU_DeInit(u32 core) {
    if (core != kCore) {
        return VPU_REFUSE(kLog);
    }
    return codec3_release(core) == 0 ? RETCODE_SUCCESS : RETCODE_FAILURE;
}

s32 VPU_IsInit(u32 core) {
    return core == kCore ? static_cast<s32>(ProductVpuIsInit(core)) : -1;
}

RetCode VPU_GetVersionInfo(u32 core, u32& version, u32& revision, u32* productId) {
    if (core != kCore) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(core);
    if (ProductVpuIsInit(core) == 0) {
        return RETCODE_NOT_INITIALIZED;
    }
    if (productId != nullptr) {
        *productId = ProductVpuGetId(core);
    }
    return ProductVpuGetVersion(core, version, revision);
}

RetCode VPU_GetProductInfo(u32 core, VpuCoreAttr& attributes) {
    if (core != kCore) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(core);
    return ProductVpuIsInit(core) != 0 ? ProductVpuGetProductInfo(core, attributes) : RETCODE_NOT_INITIALIZED;
}

s32 VPU_GetOpenInstanceNum(u32 core) {
    return codec3_get_instance_num(core);
}

s32 VPU_GetFrameBufSize(u32 core, const FrameLayout& layout) {
    return core == kCore ? static_cast<s32>(ProductCalculateFrameBufSize(layout)) : -1;
}

s32 VPU_WaitInterruptEx(const VpuCodecInstance& instance, s32 timeoutMs) {
    return instance.coreIdx == kCore ? ProductVpuWaitInterrupt(instance, timeoutMs) : -1;
}

s32 VPU_WaitInterrupt(u32 core, s32 timeoutMs) {
    const VpuCodecInstance* pended = GetPendedInstance(core);
    return pended != nullptr ? VPU_WaitInterruptEx(*pended, timeoutMs) : -1;
}

void VPU_ClearInterruptEx(const VpuCodecInstance& instance, u32 reasons) {
    ProductVpuClearInterrupt(instance.coreIdx, reasons);
}

void VPU_ClearInterrupt(u32 core) {
    constexpr u32 kEveryReason = 0xFFFF;
    ProductVpuClearInterrupt(core, kEveryReason);
}

RetCode VPU_SWReset(u32 core, ResetMode mode, const VpuCodecInstance* instance) {
    if (core != kCore) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(core);
    if (instance != nullptr) {
        LogCommand(*instance, kResetLogCode, LogPhase::Start);
    }
    const RetCode result = ProductVpuReset(core, mode);
    if (instance != nullptr) {
        LogCommand(*instance, kResetLogCode, LogPhase::End);
    }
    return result;
}

RetCode VPU_HWReset(u32 core) {
    return codec3_hw_reset(core) == 0 ? RETCODE_SUCCESS : RETCODE_FAILURE;
}

RetCode VPU_SleepWake(u32 core, bool sleep) {
    if (core != kCore) {
        return VPU_REFUSE(kLog);
    }
    CoreGuard guard(core);
    return ProductVpuSleepWake(core, sleep, 0);
}

RetCode Vpu_GetCodecInstance(VpuCodecInstance*& handle) {
    {
        CoreGuard guard;
        if (GetInstOfCodec(kCore, handle) != RETCODE_SUCCESS) {
            return RETCODE_FAILURE;
        }
    }
    const RetCode allocated = AllocateCodecInfo(*handle);
    if (allocated != RETCODE_SUCCESS) {
        FreeCodecInstance(*std::exchange(handle, nullptr));
    }
    return allocated;
}

RetCode Vpu_ReleaseCodecInstance(VpuCodecInstance& instance) {
    FreeCodecInstance(instance);
    return RETCODE_SUCCESS;
}

}  // namespace vemo::vcodec
