// The exported interface.
#include <vemo/ispscl.h>

#include <algorithm>
#include <array>
#include <bit>

#include "base/atomic.h"
#include "ispscl/hal/interrupts.h"
#include "ispscl/hal/log.h"
#include "isrcb/isrcb.h"

struct IspSclDrvHandle {
    vemo::Atomic<const vemo::ispscl::IspSclHalHandle*> hal;  // null while closed
    std::array<IspSclDrvCfg, kIspSclUnitCount> cfg{};
};

namespace vemo::ispscl {
namespace {

constinit IspSclDrvHandle gHandle;

IspSclDrvHandle& OrDefault(IspSclDrvHandle* handle) {
    return handle != nullptr ? *handle : gHandle;
}

const IspSclHalHandle* HalOf(IspSclDrvHandle* handle) {
    return OrDefault(handle).hal.Load();
}

void TraceSizes(const IspSclDrvCfg& cfg) {
    ISPSCL_TRACE("InCropW=%d, InCropH=%d, OutW=%d, OutH=%d\n", cfg.cropWidth, cfg.cropHeight, cfg.nOutWidth,
                 cfg.nOutHeight);
}

bool ProgramConverter(Hal hal, u32 id, const IspSclDrvCfg& cfg) {
    return HalIspScl_Yuv2BayerSetYuvSwap(hal, id, cfg.swapYc != 0, cfg.swapUv != 0) == 0 &&
           HalIspScl_Yuv2BayerSetBayerFmt(hal, id, cfg.eBayerId) == 0 &&
           HalIspScl_Yuv2BayerSetWidth(hal, id, cfg.nInWidth) == 0;
}

bool ProgramScalerPath(Hal hal, u32 id, const IspSclDrvCfg& cfg) {
    return HalIspScl_IspSclSetYuvSwap(hal, id, cfg.swapYc != 0) == 0 &&
           HalIspScl_IspSclSetBayerFmt(hal, id, cfg.eBayerId) == 0 && HalIspScl_IspSclSetInOutSize(hal, id, cfg) == 0;
}

}  // namespace

extern "C" {

IspSclDrvHandle* DrvIspScl_Open() {
    ISPSCL_TRACE("[%s] Start >>>\n", __func__);
    std::ranges::fill(gHandle.cfg, IspSclDrvCfg{});
    gHandle.hal.Store(HalIspScl_Init());
    DrvIspScl_Init();
    ISPSCL_TRACE("[%s] Done <<<\n", __func__);
    return &gHandle;
}

int DrvIspScl_Init() {
    const IspSclHalHandle* hal = HalOf(nullptr);
    if (hal == nullptr) {
        return -1;
    }
    HalIspScl_InitReg(*hal);
    HalIspScl_EnableInt(*hal);
    ISPSCL_TRACE("[%s] Done +++\n", __func__);
    return 0;
}

// Nobody acknowledges an interrupt after this, so none may be raised.
int DrvIspScl_Close(IspSclDrvHandle* handle) {
    const IspSclHalHandle* hal = HalOf(handle);
    if (hal == nullptr) {
        return -1;
    }
    HalIspScl_MaskIntAll(*hal);
    OrDefault(handle).hal.Store(nullptr);
    return 0;
}

IspSclDrvHandle* DrvIspScl_GetHnd() {
    return &gHandle;
}

int DrvIspScl_Yuv2B_Config(IspSclDrvHandle* handle, u32 id, const IspSclDrvCfg* cfg) {
    if (HalOf(handle) == nullptr || id >= kIspSclUnitCount || cfg == nullptr) {
        return -1;
    }
    ISPSCL_TRACE("[%s] Id=%d, W=%d, H=%d, Bayer=%d\n", __func__, id, cfg->nInWidth, cfg->nInHeight, cfg->eBayerId);
    TraceSizes(*cfg);
    OrDefault(handle).cfg[id] = *cfg;
    return 0;
}

int DrvIspScl_Yuv2B_Enable(IspSclDrvHandle* handle, u32 id, u32 enable) {
    if (id >= kIspSclUnitCount) {
        return -1;
    }
    const IspSclDrvCfg& cfg = OrDefault(handle).cfg[id];
    return cfg.nInWidth != 0 && cfg.nInHeight != 0 ? DrvIspScl_Yuv2B_Settle(handle, id, &cfg, enable) : -1;
}

int DrvIspScl_Yuv2B_Settle(IspSclDrvHandle* handle, u32 id, const IspSclDrvCfg* cfg, u32 enable) {
    const IspSclHalHandle* hal = HalOf(handle);
    if (hal == nullptr || id >= kIspSclUnitCount || cfg == nullptr) {
        return -1;
    }
    ISPSCL_TRACE("[%s] Id=%d, En=%d, W=%d, H=%d, Bayer=%d\n", __func__, id, enable, cfg->nInWidth, cfg->nInHeight,
                 cfg->eBayerId);
    TraceSizes(*cfg);

    const bool isConverter = id < kIspSclConverterCount;
    const auto switchUnit = isConverter ? HalIspScl_Yuv2BayerEnable : HalIspScl_IspSclEnable;
    const auto program = isConverter ? ProgramConverter : ProgramScalerPath;
    if (enable == 0) {
        return switchUnit(*hal, id, false);
    }
    // The first switch starts the unit's clock; the second resets it, so that it starts afresh with its settings.
    switchUnit(*hal, id, true);
    const bool programmed = program(*hal, id, *cfg);
    switchUnit(*hal, id, programmed);
    return programmed ? 0 : -1;
}

int DrvIspScl_Yuv2B_H_DN(IspSclDrvHandle* handle, u32 id, u32 enable, u32 swapYc) {
    const IspSclHalHandle* hal = HalOf(handle);
    if (hal == nullptr) {
        return -1;
    }
    if (enable != 0) {
        ISPSCL_TRACE("[%s] Remind: InWidth must be a multiple of 4", __func__);
    }
    const int swapResult = HalIspScl_Yuv2Bayer_DownSampleSwapYC(*hal, id, swapYc != 0);
    return swapResult | HalIspScl_Yuv2BayerDownSampleEnable(*hal, id, enable != 0);
}

int DrvIspScl_Yuv2B_H_DN_Status(IspSclDrvHandle* handle, u32 id) {
    const IspSclHalHandle* hal = HalOf(handle);
    return hal != nullptr ? HalIspScl_Yuv2BayerDownSampleStatus(*hal, id) : -1;
}

int DrvIspScl_Yuv2B_SetRunningMode(IspSclDrvHandle* handle, u32 id, u32 mode) {
    const IspSclHalHandle* hal = HalOf(handle);
    return hal != nullptr ? HalIspScl_Yuv2BayerSetPipeGuardCycle(*hal, id, mode) : -1;
}

int DrvIspScl_YuvPipe_Settle(IspSclDrvHandle* handle, u32 width, u32 height, u32 enable) {
    const IspSclHalHandle* hal = HalOf(handle);
    if (hal == nullptr) {
        return -1;
    }
    ISPSCL_TRACE("[%s] W=%d, H=%d, En=%d\n", __func__, width, height, enable);
    if (enable != 0) {
        HalIspScl_YuvPipe_InterfaceClkEnable(*hal, true);
        HalIspScl_YuvPipe_InputImageResolution(*hal, width, height);
        HalIspScl_YuvPipe_SetIspOutputLineCountInt(*hal, height);
        HalIspScl_YuvPipe_Isp2SclEnable(*hal, true);
        HalIspScl_YuvPipe_ICPASync(*hal, false);
    } else {
        HalIspScl_YuvPipe_ICPASync(*hal, true);
        HalIspScl_YuvPipe_Isp2SclEnable(*hal, false);
        HalIspScl_YuvPipe_InterfaceClkEnable(*hal, false);
    }
    return 0;
}

u32 DrvIspScl_Isr(IspSclDrvHandle* handle, u32 /*unused*/) {
    const IspSclHalHandle* hal = HalOf(handle);
    return hal != nullptr ? HalIspScl_Isr(*hal) : 0;
}

int DrvIspScl_Isr_Entry() {
    for (u32 finished = DrvIspScl_Isr(nullptr, 0); finished != 0; finished &= finished - 1) {
        ISRCB_Proc(isrcb::WdmaDone(std::countr_zero(finished)));
    }
    return 0;
}

}  // extern "C"

}  // namespace vemo::ispscl
