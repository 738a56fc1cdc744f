// 3DNR, rotation, motion, the noise estimate and WDR.
#include "isp/hal/engines.h"

#include <vemo/isp.h>

#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/pipeline.h"

using namespace vemo::isp;

namespace {

constexpr u32 kWdrTableId = 13;

}  // namespace

u32 DrvIsp_3DNR_CalRefBufSize(const IspDnrConfig* config) {
    if (config == nullptr) {
        return 0;
    }
    return HalIsp_3DNR_CalRefBufSize(config->width, config->height, config->arrangement,
                                     config->depthMode != kIspDnrDepth8);
}

u32 DrvIsp_3DNR_CalHistBufSize(const IspDnrConfig* config) {
    return config != nullptr ? HalIsp_3DNR_CalHistBufSize(config->width, config->height, config->historyDownscale) : 0;
}

s32 DrvIsp_DNREngineInit(IspDrvHandle* handle, u32, const IspDnrConfig* config) {
    IspHalHandle& hal = *handle->hal;
    ISP_DNRSetInputImageResolution(hal, config->width, config->height);
    ISP_DNRSetBayerFmt(hal, config->bayerOrder);
    const s32 result = ISP_DNRCompressBitDepth(hal, config->depthMode, config->width);
    ISP_DNRDataArrangeMode(hal, config->arrangement);
    ISP_DNRSetBlockWidth(hal, config->blockWidth);
    ISP_DNRDramRowMode(hal, config->dramRowMode);
    ISP_DNRSetDMARingMode(hal, config->ringMode);
    ISP_DNRBlockHorizontalCnt(hal, config->width);

    ISP_DNRSetHistoryFrameAddress(hal, config->historyAddr);
    ISP_DNRSetReferenceFrameAddress(hal, config->referenceAddr[0], config->referenceAddr[kIspSecondRing]);
    ISP_DNRPreHistDsSelect(hal, config->historyDownscale);
    ISP_DNRSetRdmaConfig(hal, config->width, config->height, config->depthMode, config->historyDownscale,
                         {config->rdmaRequests, config->rdmaCycles});
    ISP_DNRSetWdmaConfig(hal, config->width, config->depthMode, config->historyDownscale,
                         {config->wdmaRequests, config->wdmaCycles});
    return result;
}

s32 DrvIsp_DNREngineDeInit(IspDrvHandle* handle) {
    return DrvIsp_DNREngineEnable(handle, 0, false);
}

s32 DrvIsp_DNREngineEnable(IspDrvHandle* handle, u32, u32 enable) {
    ISP_DNREngineEnable(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIsp_DNREngineClockEnable(IspDrvHandle* handle, u32, u32 enable) {
    ISP_DNREngineClockEnable(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIsp_DNREngineSoftwareResetFor1stFrame(IspDrvHandle* handle, u32, u32 trigger) {
    if (trigger != 0) {
        ISP_DNRTrigger1stFrame(*handle->hal);
    } else {
        ISP_DNREngineSWReset(*handle->hal, true);
        ISP_DNREngineSWReset(*handle->hal, false);
    }
    return 0;
}

s32 DrvIsp_DNRMIUSel(IspDrvHandle* handle, u32, u32 miu) {
    ISP_DNRRdmaMiuSel(*handle->hal, miu);
    ISP_DNRWdmaMiuSel(*handle->hal, miu);
    return 0;
}

s32 DrvIsp_3DNR_PV_Enable(IspDrvHandle* handle) {
    ISP_3DNR_PV_Enable(*handle->hal);
    return 0;
}

s32 DrvIsp_DNREngineParallelMode(IspDrvHandle* handle, u32 enable) {
    return ISP_DNREngineParallelMode(handle->hal, enable);
}

s32 DrvIsp_IMI_Enable(IspDrvHandle* handle, u32 enable, BusAddr address) {
    ISP_IMI_Enable(*handle->hal, enable != 0, address);
    return 0;
}

u32 DrvIsp_IMI_ReservedSize() {
    return ISP_IMI_ReservedSize();
}

u32 DrvIsp_IMI_GetWidthLimit() {
    return ISP_IMI_GetWidthLimit();
}

u32 DrvIsp_RotEngineIsEnable(u32 rotation) {
    return ISP_RotEngineIsEnable(rotation);
}

s32 DrvIsp_ROTEngineInit(IspDrvHandle* handle, const IspRotConfig* config) {
    IspHalHandle& hal = *handle->hal;
    const bool needed = ISP_RotEngineIsEnable(config->rotation);
    s32 result = ISP_ROTDirection(hal, config->rotation);
    if (needed) {
        ISP_ROTSetInputImageResolution(hal, config->width, config->height);
        result |= ISP_ROTBitDepth(hal, config->bitDepth, config->width);
        ISP_ROTDataArrangeMode(hal, config->arrangement);
        ISP_ROTSetBlockWidth(hal, config->blockWidth);
        ISP_ROTDramRowMode(hal, config->dramRowMode);
        ISP_ROTSetRDMABaseAddr(hal, config->addr, config->ringMode != 0);
        ISP_ROTRDMAMiuReqNum(hal, config->rdmaRequests);
        ISP_ROTRDMAMiuReqCycle(hal, config->rdmaCycles);
    }
    ISP_ROTSetRDMARingMode(hal, config->ringMode != 0, kIspRingFrames);
    ISP_ROTEngineEnable(hal, needed);
    ISP_ROTRDMAEnable(hal, needed);
    return result;
}

s32 DrvIsp_ROTEngineDeInit(IspDrvHandle* handle) {
    IspHalHandle& hal = *handle->hal;
    ISP_ROTDirection(hal, kIspRotateNone);
    ISP_ROTSetRDMARingMode(hal, false, 1);
    ISP_ROTRDMAEnable(hal, false);
    ISP_ROTEngineEnable(hal, false);
    return 0;
}

s32 DrvIsp_ROTSetFramePeriod(IspDrvHandle* handle, u32 periodUs, u32 lines, u32 width) {
    ISP_ROTSetFramePeriod(*handle->hal, periodUs, lines, width);
    return 0;
}

u32 DrvIsp_MotionCalBufSize(u32 width, u32 height) {
    return ISP_MotionCalRefBufSize(width, height);
}

s32 DrvIsp_MotionEngineInit(IspDrvHandle* handle, const IspMotionConfig* config) {
    IspHalHandle& hal = *handle->hal;
    if (ISP_RotEngineIsEnable(config->rotation)) {
        ISP_MotionSetBaseAddr(hal, std::span(config->addr).first<kIspRingFrames>(), config->addr[kIspSecondRing],
                              config->ringMode != 0);
        ISP_MotionWdmaMiuReqNum(hal, config->wdmaRequests);
        ISP_MotionWdmaMiuReqCycle(hal, config->wdmaCycles);
        ISP_MotionRdmaMiuReqNum(hal, config->rdmaRequests);
        ISP_MotionRdmaMiuReqCycle(hal, config->rdmaCycles);
    }
    ISP_MotionEnable(hal, config->enable != 0);
    return 0;
}

s32 DrvIsp_MotionEngineDeInit(IspDrvHandle* handle) {
    ISP_MotionEnable(*handle->hal, false);
    return 0;
}

u32 DrvIsp_NE_IsSupported() {
    return ISP_NE_IsSupported();
}

u32 DrvIsp_NE_CalBufSize() {
    return ISP_NE_CalRefBufSize();
}

s32 DrvIsp_NE_EngineInit(IspDrvHandle* handle, const IspRotConfig*, const IspNeConfig* config) {
    IspHalHandle& hal = *handle->hal;
    const bool wanted = ISP_NE_IsSupported() && !ISP_RotEngineIsEnable(config->rotation) && config->enable != 0;
    if (wanted) {
        // It lives in the rotation engine, and runs on its clock.
        ISP_ROTSetRDMARingMode(hal, false, 1);
        ISP_ROTEngineEnable(hal, true);
    }
    ISP_NE_Enable(hal, wanted);
    return 0;
}

s32 DrvIsp_NE_EngineDeInit(IspDrvHandle* handle) {
    ISP_NE_Enable(*handle->hal, false);
    return 0;
}

s32 DrvIsp_DNRReadIQNoiseEst(IspDrvHandle* handle, u32, IspNoiseStatistics* statistics, const void* noiseArea) {
    return ISP_DNRReadIQNoiseEst(handle != nullptr ? handle->hal : nullptr, statistics, noiseArea);
}

s32 DrvIsp_HDRReadDynamicAlign(IspDrvHandle* handle, u32, u16 samples[ISP_HDR_ALIGN_SAMPLES]) {
    ISP_HDRReadDynamicAlignEst(*handle->hal, std::span<u16, ISP_HDR_ALIGN_SAMPLES>(samples, ISP_HDR_ALIGN_SAMPLES));
    return 0;
}

s32 DrvIsp_SetWdrClk(IspDrvHandle* handle, u32 enable) {
    ISP_WdrClkEnable(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIsp_WDRSetWdrMloadBuffer(IspDrvHandle* handle, BusAddr address) {
    ISP_WDRSetWdrMloadBuffer(*handle->hal, address);
    return 0;
}

s32 DrvIsp_WDRSetWdrGlobalSize(IspDrvHandle* handle, u32 width, u32 height) {
    ISP_WDRSetWdrGlobalSize(*handle->hal, width, height);
    return 0;
}

s32 DrvIsp_WDRMultipleFrameEnable(IspDrvHandle* handle, u32 enable) {
    ISP_WDRMultipleFrameEnable(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIsp_WDRSetWdrLocalSize(IspDrvHandle*, u32, u32) {
    return ISP_WDRSetWdrLocalSize();
}

s32 DrvIsp_WDRSetWdrLocalSizeEX(IspDrvHandle*, u32, u32, u32, u32) {
    return ISP_WDRSetWdrLocalSizeEX();
}

s32 DrvIsp_ReadWDRTbl(IspDrvHandle* handle, void* table, u32 id) {
    return id == kWdrTableId ? HalIsp_ReadWDRTbl(handle->hal, table) : 0;
}

s32 DrvIsp_WDRReadDefogStatic(IspDrvHandle*, void* statistics) {
    return ISP_WDRReadDefogStatis(statistics);
}
