// 3DNR, rotation, motion, the noise estimate and WDR. Results are 0, or -1 for a value out of range.
#pragma once

#include <vemo/isp_config.h>
#include <vemo/isp_stats.h>

#include <span>

#include "isp/hal/handle.h"

namespace vemo::isp {

using FrameRing = std::span<const BusAddr, kIspRingFrames>;

// How an engine asks for the memory bus.
struct BusRequests {
    u32 count;
    u32 cycles;
};

// Buffer sizes in bytes.
u32 HalIsp_3DNR_CalRefBufSize(u32 width, u32 height, u32 arrangement, bool compressed);
u32 HalIsp_3DNR_CalHistBufSize(u32 width, u32 height, u32 downscale);
u32 ISP_MotionCalRefBufSize(u32 width, u32 height);
u32 ISP_NE_CalRefBufSize();

// 3DNR.
void ISP_DNRSetInputImageResolution(IspHalHandle& hal, u32 width, u32 height);
void ISP_DNRSetBayerFmt(IspHalHandle& hal, u32 order);
s32 ISP_DNRCompressBitDepth(IspHalHandle& hal, u32 depthMode, u32 width);
void ISP_DNRDataArrangeMode(IspHalHandle& hal, u32 arrangement);
void ISP_DNRPreHistDsSelect(IspHalHandle& hal, u32 downscale);
void ISP_DNRSetHistoryFrameAddress(IspHalHandle& hal, BusAddr address);
void ISP_DNRSetReferenceFrameAddress(IspHalHandle& hal, BusAddr first, BusAddr second);
void ISP_DNRSetRdmaConfig(IspHalHandle& hal, u32 width, u32 height, u32 depthMode, u32 downscale, BusRequests requests);
void ISP_DNRSetWdmaConfig(IspHalHandle& hal, u32 width, u32 depthMode, u32 downscale, BusRequests requests);
void ISP_DNRRdmaMiuSel(IspHalHandle& hal, u32 miu);
void ISP_DNRWdmaMiuSel(IspHalHandle& hal, u32 miu);
void ISP_DNREnable3DNR(IspHalHandle& hal, bool enable);
void ISP_DNREnable2DNR(IspHalHandle& hal, bool enable);
void ISP_DNREngineEnable(IspHalHandle& hal, bool enable);
void ISP_DNREngineClockEnable(IspHalHandle& hal, bool enable);
void ISP_DNREngineSWReset(IspHalHandle& hal, bool hold);
void ISP_DNRTrigger1stFrame(IspHalHandle& hal);
void ISP_3DNR_PV_Enable(IspHalHandle& hal);

// On-chip memory.
void ISP_IMI_Enable(IspHalHandle& hal, bool enable, BusAddr address);
u32 ISP_IMI_ReservedSize();
u32 ISP_IMI_GetWidthLimit();

// Rotation.
bool ISP_RotEngineIsEnable(u32 rotation);
s32 ISP_ROTDirection(IspHalHandle& hal, u32 rotation);
s32 ISP_ROTBitDepth(IspHalHandle& hal, u32 bitDepth, u32 width);
void ISP_ROTEngineEnable(IspHalHandle& hal, bool enable);
void ISP_ROTEngineSWReset(IspHalHandle& hal, bool hold);
void ISP_ROTRDMAEnable(IspHalHandle& hal, bool enable);
void ISP_ROTSetRDMARingMode(IspHalHandle& hal, bool on, u32 frames);
void ISP_ROTSetRDMABaseAddr(IspHalHandle& hal, FrameRing frames, bool ringMode);
void ISP_ROTRDMAMiuReqNum(IspHalHandle& hal, u32 count);
void ISP_ROTRDMAMiuReqCycle(IspHalHandle& hal, u32 cycles);
void ISP_ROTRdmaHBlanking(IspHalHandle& hal, u32 cycles);
void ISP_ROTSetFramePeriod(IspHalHandle& hal, u32 periodUs, u32 lines, u32 width);
u32 ISP_ROTGetOutputLineCnt(IspHalHandle& hal);

// Motion. Without ring mode it alternates between the first of `frames` and `second`.
void ISP_MotionEnable(IspHalHandle& hal, bool enable);
void ISP_MotionSetBaseAddr(IspHalHandle& hal, FrameRing frames, BusAddr second, bool ringMode);
void ISP_MotionWdmaMiuReqNum(IspHalHandle& hal, u32 count);
void ISP_MotionWdmaMiuReqCycle(IspHalHandle& hal, u32 cycles);
void ISP_MotionRdmaMiuReqNum(IspHalHandle& hal, u32 count);
void ISP_MotionRdmaMiuReqCycle(IspHalHandle& hal, u32 cycles);

// Noise estimate and HDR alignment.
bool ISP_NE_IsSupported();
void ISP_NE_Enable(IspHalHandle& hal, bool enable);
s32 ISP_DNRReadIQNoiseEst(IspHalHandle* hal, IspNoiseStatistics* statistics, const void* noiseArea);
void ISP_HDRReadDynamicAlignEst(IspHalHandle& hal, std::span<u16, ISP_HDR_ALIGN_SAMPLES> samples);

// WDR.
void ISP_WDRSetWdrMloadBuffer(IspHalHandle& hal, BusAddr address);
void ISP_WDRSetWdrGlobalSize(IspHalHandle& hal, u32 width, u32 height);
void ISP_WDRMultipleFrameEnable(IspHalHandle& hal, bool on);
s32 ISP_WDRReadDefogStatis(void* statistics);
void ISP_SaveDebugValue(IspHalHandle& hal, u16 value);

}  // namespace vemo::isp
