// The sixteen write DMAs that store frames in memory. They come in four groups of four; `dma` is 0-15.
#pragma once

#include <vemo/types.h>

namespace vemo::vif {

constexpr u32 kDmaCount = 16;
constexpr u32 kDmasPerGroup = 4;

/// How samples lie in memory, and how many the DMA takes at a time. The ISP's precisions have the same numbers.
enum class DmaPrecision : u32 {
    Bits8 = 0,
    Bits10 = 1,
    Bits16 = 2,
    Bits12 = 3,
    Bits8By4 = 4,
    Bits10By4 = 5,
    Bits16By4 = 6,
    Bits12By4 = 7,
    Compressed = 10,
};

/// Sets the size, the precision and the tightest pitch for them. -1 for an unknown precision.
int VifIsp_WDMASetPitch(u32 dma, u32 width, u32 height, DmaPrecision precision);
void VifIsp_WDMADataPrecision(u32 dma, DmaPrecision precision);
void VifIsp_SenDataPrecision(u32 dma, u32 precision);
void VifIsp_4Pixel_Data_Pak_AtMsb_To_Wdma(u32 dma, bool on);
/// Connects the DMA to its port. Does nothing unless `mode` is 0.
void VifIsp_RAW_Store_Mode(u32 dma, u32 mode, bool on);

void VifIsp_WdmaEnable(u32 dma, bool on);
void VifIsp_WDMAAuto(u32 dma, bool on);

/// Arms the DMA for one frame. The settings below are taken over when that frame starts.
void VifIsp_WDMASwTrig(u32 dma);
/// An address below 16 makes the DMA throw the frame away. The second address is that of the second field.
void VifIsp_WDMABaseAddr(u32 dma, BusAddr address);
void VifIsp_WDMABase1Addr(u32 dma, BusAddr address);
void VifIsp_WDMAMiuSel(u32 dma, u32 unit);
void VifIsp_RawStorePipeUpdatePitch(u32 dma, u32 pitchIn16Bytes);
/// 0 removes the limit.
void VifIsp_RawStorePipeUpdateLimit(u32 dma, u32 limit);

/// A fence is a tag that reads back once its frame is written. The first DMA of a group holds those of all four.
void VifIsp_DmaSetFenceId(u32 firstDma, u32 position, u32 id);
u32 VifIsp_DmaGetFenceId(u32 firstDma, u32 position);
/// The address of the frame last written, in 16-byte units: of this DMA, and of the last DMA of its group.
u32 VifIsp_DmaGetDoneBase(u32 dma);
u32 VifIsp_DmaGetDoneBase_1(u32 firstDma);

void VifIsp_WDMASetCurrentFrameIndex(u32 dma, u32 index);
void VifIsp_WDMASetFrameIndexMode(u32 dma, u32 mode);
void VifIsp_DmaFieldModeConfig(u32 dma, u32 first, u32 second);
void VifIsp_WDMAStartLineCntThreshold(u32 dma, u32 lines);
void VifIsp_WDMASetVSyncLine2RDMA(u32 dma, u32 line);

/// How the DMA competes for the memory bus.
void VifIsp_WDMASetHighPri(u32 dma, bool on);
void VifIsp_WDMAReqThd(u32 dma, u32 width, DmaPrecision precision);
void VifIsp_WDMAReqBustNum(u32 dma, u32 width, DmaPrecision precision);
void VifIsp_WDMAReqHighPriThd(u32 dma, u32 threshold);

/// Frame-buffer compression. -1 for a DMA above 15.
int VifIsp_DmaFbcEnable(u32 dma, bool on);
int VifIsp_DmaFbcWidth(u32 dma, u32 width);

void VifIsp_WDMAStatusClear(u32 dma);
bool VifIsp_DmaGetPushRdy(u32 dma);
bool VifIsp_DmaGetPopRdy(u32 dma);

/// Write units per line - 1 and lines - 1. There are no sub-DMAs, so the second function gives zeros.
void HalVifIsp_GetDmaInfo(u32 dma, u32 (&info)[2]);
void HalVifIsp_GetSubDmaInfo(u32 dma, u32 (&info)[2]);

/// Switches one of the ISP's three real-time inputs.
void VifIsp_EnableISP(u32 input, bool on);

void VifIsp_AffReset(u32 fifo);
/// Resets the DMA's whole group.
void VifIsp_WDMAReset(u32 dma);

// Controls that this chip has no registers for.
inline void VifIsp_SWReset(u32 /*interface*/, bool /*on*/) {}
inline void VifIsp_SenDataType(u32 /*interface*/, u32 /*type*/) {}
inline void VifIsp_SenYCOrder(u32 /*interface*/, u32 /*order*/) {}
inline void VifIsp_DmaCompressEnable(bool /*on*/) {}

}  // namespace vemo::vif
