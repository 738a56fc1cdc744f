// The handle's life, and the sequences that start, stop and reset the ISP.
#include <vemo/isp.h>

#include "base/time.h"
#include "isp/drv/device.h"
#include "isp/hal/dma.h"
#include "isp/hal/engines.h"
#include "isp/hal/interrupts.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/pipeline.h"
#include "isp/log.h"

using namespace vemo;
using namespace vemo::isp;

namespace {

constinit IspDrvHandle gHandle{};

constexpr u32 kAllSources = kIspResetSource0 | kIspResetSource1 | kIspResetSource2 | kIspResetSource3;
constexpr u32 kIdleWaitMs = 200;  // six frames at 30 a second

// Until a register image switches them on.
constexpr IqBlock kBlocksOffAtStart[] = {kIqBlackLevel, kIqLensShading, kIqDefectPixels,
                                         kIqSpikeNoise, kIqColorMatrix, kIqAdaptiveShading};
constexpr u32 kStartFormatConversion = 7;
constexpr u32 kStartWriteSource = 1;

void PulseReset(IspHalHandle& hal, void (*reset)(IspHalHandle&, bool)) {
    reset(hal, true);
    reset(hal, false);
}

void ResetPipe(IspHalHandle& hal, u32 pipe) {
    ISP_SWReset(hal, pipe, true);
    ISP_SWReset(hal, pipe, false);
}

void ResetDmasAndEngines(IspHalHandle& hal) {
    for (u32 id = 0; id < kReadDmaCount; ++id) {
        ISP_RDMAReset(hal, id);
    }
    PulseReset(hal, ISP_Dma420SwReset);
    PulseReset(hal, ISP_DNREngineSWReset);
    PulseReset(hal, ISP_RotationSWReset);
}

void GateDataPath(IspHalHandle& hal, bool gated) {
    ISP_DisableISPDPClk(hal, gated);
    ISP_DisableRawDNClk(hal, gated);
}

void SwitchBlocks(IspHalHandle& hal, bool on) {
    ISP_Isp2SclEnable(hal, on);
    ISP_BayerTopClkEnable(hal, on);
    ISP_PixelTopClkEnable(hal, on);
    ISP_DpcClkEnable(hal, on);
    ISP_WdrClkEnable(hal, on);
    ISP_DNREngineClockEnable(hal, on);
    ISP_ROTEngineEnable(hal, on);
}

}  // namespace

IspDrvHandle* DrvIsp_GetHandle() {
    return &gHandle;
}

IspDrvHandle* DrvIsp_Open() {
    HalIsp_Deinit(std::exchange(gHandle, {}).hal);
    ISP_DEBUG("[%s]\n", __func__);
    gHandle.hal = HalIsp_Init();
    if (gHandle.hal != nullptr) {
        HalIsp_InitSwIfWdma(*gHandle.hal);
    }
    return &gHandle;
}

void DrvIsp_Close(IspDrvHandle* handle) {
    if (DrvIsp_IsOpen(handle)) {
        HalIsp_DeinitSwIfWdma(*handle->hal);
        HalIsp_Deinit(std::exchange(handle->hal, nullptr));
    }
}

s32 DrvIsp_Resume() {
    if (!DrvIsp_IsOpen(&gHandle)) {
        return -1;
    }
    DrvIsp_InitHw(&gHandle);
    HalIspEnableInt();
    ISP_DEBUG("===== [%s] =====\n", __func__);
    return 0;
}

s32 DrvIsp_Suspend() {
    if (DrvIsp_IsOpen(&gHandle)) {
        ISP_DEBUG("===== [%s] =====\n", __func__);
    }
    return 0;
}

s32 DrvIsp_InitHw(IspDrvHandle* handle) {
    IspHalHandle& hal = *handle->hal;
    ISP_LatchMode(hal, false);
    ISP_Kernel_GatedClk(hal, false);
    ISP_Raw_GatedClk(hal, true);
    ISP_ISPDP_GatedClk(hal, false);
    for (u32 pipe = 0; pipe < kPipeCount; ++pipe) {
        ResetPipe(hal, pipe);
        ISP_EnableISP(hal, pipe, false);
    }
    PulseReset(hal, ISP_RotationSWReset);

    ISP_EnableDblBuf(hal, kPipe0, false);
    ISP_EnableDblBuf(hal, kPipe1, false);
    ISP_SenFmtConv(hal, kStartFormatConversion);
    for (const IqBlock block : kBlocksOffAtStart) {
        ISP_IQEnable(hal, block, false);
    }
    for (const u32 pipe : {kPipe0, kPipe1}) {
        ISP_RDMAEnable(hal, pipe, false);
    }
    for (const u32 pipe : {kPipe0, kPipe1}) {
        ISP_RMUXSrc(hal, pipe, 0);
        ISP_WMUXSrc(hal, pipe, kStartWriteSource);
    }
    HalIsp_InitReg(hal);
    return 0;
}

s32 DrvIsp_PowerOn(IspDrvHandle* handle) {
    IspHalHandle& hal = *handle->hal;
    GateDataPath(hal, false);
    for (u32 pipe = 0; pipe < kPipeCount; ++pipe) {
        ResetPipe(hal, pipe);
        ISP_EnableISP(hal, pipe, true);
    }
    SwitchBlocks(hal, true);
    ResetDmasAndEngines(hal);
    ISP_IrqClearCounter();
    return 0;
}

s32 DrvIsp_PowerOff(IspDrvHandle* handle, u32 keepIp) {
    IspHalHandle& hal = *handle->hal;
    for (const u32 pipe : {kPipe0, kPipe1}) {
        HalIspInputMask_RegShadow(hal, pipe, false);
        HalIspInputMask(hal, pipe, true);
    }
    if (keepIp == 0) {
        ISP_IrqResetIp(kAllSources);
    }
    for (u32 pipe = 0; pipe < kPipeCount; ++pipe) {
        ResetPipe(hal, pipe);
    }
    ResetDmasAndEngines(hal);
    SwitchBlocks(hal, false);
    GateDataPath(hal, true);
    for (u32 pipe = 0; pipe < kPipeCount; ++pipe) {
        ISP_EnableISP(hal, pipe, false);
    }
    return 0;
}

s32 DrvIsp_PowerOffYuvPipe(IspDrvHandle* handle) {
    return ISP_EnableISP(*handle->hal, kYuvPipe, false);
}

s32 DrvIsp_InitSwIfWdma(IspDrvHandle* handle) {
    HalIsp_InitSwIfWdma(*handle->hal);
    return 0;
}

s32 DrvIsp_DeinitSwIfWdma(IspDrvHandle* handle) {
    HalIsp_DeinitSwIfWdma(*handle->hal);
    return 0;
}

s32 DrvIsp_ResetIp(IspDrvHandle*, u32 flags) {
    ISP_IrqResetIp(flags);
    return 0;
}

namespace vemo::isp {

s32 ForceIpReset(IspDrvHandle* handle, u32 flags, bool askedByNode) {
    if (!DrvIsp_IsOpen(handle)) {
        return -1;
    }
    const Printer printer = LimitedIf(askedByNode);
    ISP_LOG_THROUGH(printer, kIspLogInfo, "ISP Reset, flag = %d\n", flags);
    ISP_SetIrqResetIpStatus(0);
    g_nIspResetIpFlag.Store((flags & (kResetOnceMore - 1)) | (askedByNode ? kResetAskedByNode : 0));

    u32 waitedMs = 0;
    while (ISP_GetIrqResetIpStatus() == 0 && waitedMs < kIdleWaitMs) {
        CamOsMsSleep(1);
        ++waitedMs;
    }
    ISP_LOG_THROUGH(printer, kIspLogInfo, "[%s] TimeOut = %d, status = %d\n", "DrvIsp_ForceIpReset", waitedMs,
                    ISP_GetIrqResetIpStatus());
    // The flags are taken only once, so this does nothing if the interrupt has come.
    ISP_IrqResetIpFlag(g_nIspResetIpFlag);
    return 0;
}

}  // namespace vemo::isp

s32 DrvIsp_ForceIpReset(IspDrvHandle* handle, u32 flags) {
    return ForceIpReset(handle, flags, false);
}
