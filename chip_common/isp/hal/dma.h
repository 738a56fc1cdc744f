// The two read DMAs, the sixteen write DMAs and the external output. An id without an engine writes nothing and reads
// 0. Results are 0, or -1 for a value that the hardware cannot take.
#pragma once

#include <vemo/isp_config.h>

#include "isp/hal/handle.h"

namespace vemo::isp {

constexpr u32 kReadDmaCount = 2;
constexpr u32 kWriteDmaCount = 16;

// What the engines can take, for callers that must know before they change a running DMA.
bool IsDmaAddress(BusAddr address);
bool IsReadPrecision(u32 precision);
bool IsWritePrecision(u32 precision);

// Read DMAs.
void ISP_RDMAEnable(IspHalHandle& hal, u32 id, bool enable);
bool ISP_RDMAisEnable(IspHalHandle& hal, u32 id);
bool ISP_RDMAisBusy(IspHalHandle& hal, u32 id);
void ISP_RDMAReset(IspHalHandle& hal, u32 id);
void ISP_RDMASwTrig(IspHalHandle& hal, u32 id);
void ISP_RDMAAuto(IspHalHandle& hal, u32 id, bool on);
s32 ISP_RdmaAutoTriggerModeSelect(IspHalHandle& hal, u32 id, u32 mode);
void ISP_RdmaVsyncFromLineOrExt(IspHalHandle& hal, u32 id, bool fromLine);
void ISP_RAW_Fetch_Mode(IspHalHandle& hal, u32 id, bool bypass, bool on);
s32 ISP_RDMASetPitch(IspHalHandle& hal, u32 id, u32 width, u32 height, u32 precision, u32 pitchBytes, u32 lead);
s32 ISP_RDMADataPrecision(IspHalHandle& hal, u32 id, u32 precision);
s32 ISP_RDMABaseAddr(IspHalHandle& hal, u32 id, BusAddr address);
s32 ISP_RDMABaseAddrEx(IspHalHandle& hal, u32 id, BusAddr address, u32 index);
void ISP_RDMASetFrameIndexMode(IspHalHandle& hal, u32 id, bool on);
void ISP_RDMASetCurrentFrameIndex(IspHalHandle& hal, u32 id, u32 index);
void ISP_RDMAStartLineCntThreshold(IspHalHandle& hal, u32 id, u32 lines);
void ISP_RDMAMiuSel(IspHalHandle& hal, u32 id, u32 miu);
void ISP_RDMASetHighPri(IspHalHandle& hal, u32 id, bool on);
void ISP_RDMAReqThd(IspHalHandle& hal, u32 id, u32 threshold);
void ISP_RDMAReqHighPriThd(IspHalHandle& hal, u32 id, u32 threshold);
void ISP_RDMAReqBustNum(IspHalHandle& hal, u32 id, u32 burst);
void ISP_RDMAReqBlank(IspHalHandle& hal, u32 id, u32 blank);
void ISP_DMARingBufferEnable(IspHalHandle& hal, u32 id, bool enable);
bool ISP_DMARingBufferIsEnable(IspHalHandle& hal, u32 id);
void ISP_DMASetRingBufferSize(IspHalHandle& hal, u32 id, u32 lastLine);
void ISP_DMA_DBF_Enable(IspHalHandle& hal, bool enable);
s32 ISP_DmaFbdEnable(IspHalHandle& hal, u32 id, bool enable);
void ISP_DmaFbdFrameWidth(IspHalHandle& hal, u32 id, u32 width);
u16 ISP_GetRdmaFenceID(IspHalHandle& hal, u32 id);
// Answers the previous value.
u16 ISP_SetRdmaFenceID(IspHalHandle& hal, u32 id, u16 fence);

// Write DMAs. `direct` writes by the CPU whatever writer is installed.
void ISP_WdmaEnable(IspHalHandle& hal, u32 id, bool enable, bool direct);
bool ISP_WDMAisEnable(IspHalHandle& hal, u32 id);
bool ISP_WDMAisBusy(IspHalHandle& hal, u32 id);
void ISP_WdmaReset(IspHalHandle& hal, u32 id);
void ISP_WDMASwTrig(IspHalHandle& hal, u32 id);
void ISP_WDMAAuto(IspHalHandle& hal, u32 id, bool on);
bool ISP_WDMAisAuto(IspHalHandle& hal, u32 id);
void ISP_WDMAAutoAlign(IspHalHandle& hal, u32 id, bool on);
void ISP_RAW_Store_Mode(IspHalHandle& hal, u32 id, bool bypass, bool on);
s32 ISP_WDMASetPitch(IspHalHandle& hal, u32 id, u32 width, u32 height, u32 precision);
s32 ISP_WDMADataPrecision(IspHalHandle& hal, u32 id, u32 precision);
s32 ISP_WDMABaseAddr(IspHalHandle& hal, u32 id, BusAddr address);
s32 ISP_WDMABaseAddrEx(IspHalHandle& hal, u32 id, BusAddr address, u32 index);
void ISP_WDMASetFrameIndexMode(IspHalHandle& hal, u32 id, bool on);
void ISP_WDMASetCurrentFrameIndex(IspHalHandle& hal, u32 id, u32 index);
void ISP_WDMAStartLineCntThreshold(IspHalHandle& hal, u32 id, u32 lines);
void ISP_WDMASetLineCnt(IspHalHandle& hal, u32 id, u32 line);
void ISP_WDMASetLineCnt2(IspHalHandle& hal, u32 id, u32 line);
void ISP_WdmaGenVsyncLineToRdma(IspHalHandle& hal, u32 id, u16 line);
void ISP_WDMAMiuSel(IspHalHandle& hal, u32 id, u32 miu);
void ISP_WDMASetHighPri(IspHalHandle& hal, u32 id, bool on);
void ISP_WDMAReqThd(IspHalHandle& hal, u32 id, u32 threshold);
void ISP_WDMAReqHighPriThd(IspHalHandle& hal, u32 id, u32 threshold);
void ISP_WDMAReqBustNum(IspHalHandle& hal, u32 id, u32 burst);
void ISP_WDMASetDummyConfig(IspHalHandle& hal, u32 id, u32 config);
void ISP_WDMACheckLBFull(IspHalHandle& hal, u32 id, u8* full);
void ISP_WDMAStatusClear(IspHalHandle& hal, u32 id);
void ISP_WdmaFifoConfig(IspHalHandle& hal, u32 mode);
s32 ISP_DmaFbcEnable(IspHalHandle& hal, u32 id, bool enable);
s32 ISP_DmaFbcVsyncSelection(IspHalHandle& hal, u32 selection);
void ISP_SenDataPrecision(IspHalHandle& hal, u32 id, u32 precision);
void ISP_GetSenDataPrecision(IspHalHandle& hal, u32 id, u32* precision);
void ISP_4Pixel_Data_Pak_AtMsb_To_Wdma(IspHalHandle& hal, u32 id, bool on);

// The external output. Its id is both the YUV output kind and the write DMA that the other kinds borrow.
u32 ISP_ExtWdmaGetId();
bool ISP_IsExtWdam420();
bool ISP_IsExtWdam2();
void HalIsp_ExtWdmaActConfig(IspHalHandle& hal, const IspExtWdmaConfig& config);
void HalIsp_ExtWdmaEnable(IspHalHandle& hal, bool enable, bool direct);
bool HalIsp_IsExtWdamEnable(IspHalHandle& hal);
u32 HalIsp_ExtWdmaGetLineCnt(IspHalHandle& hal);
void HalIsp_ExtWdmaGetBaseAddr(IspHalHandle& hal, BusAddr* plane0, BusAddr* plane1, BusAddr* plane2);
// The bytes of each plane, and the code of the format's plane layout.
void HalIsp_ExtWdmaGetDomainSize(const IspExtWdmaConfig& config, u32* plane0, u32* plane1, u32* plane2);
void HalIsp_ExtWdmaGetDomainInfo(const IspExtWdmaConfig& config, u32* code);

}  // namespace vemo::isp
