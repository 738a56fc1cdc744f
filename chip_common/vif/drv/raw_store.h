// The write DMA of each port, addressed by the port's ring index.
#pragma once

#include <vemo/types.h>

namespace vemo::vif {

/// The first four are also the precision codes that a channel reports.
enum class DmaLayout : u32 { Bits8 = 0, Bits10 = 1, Bits16 = 2, Bits12 = 3, Compressed = 10 };
constexpr DmaLayout kYuv422Layout = DmaLayout::Bits16;

/// A DMA at this address throws its frames away.
constexpr BusAddr kNoBuffer{0};

enum class FrameIndexMode : u32 { OneAddress = 0, AddressPerField = 3 };

u32 DrvVifIsp_MapPortToDma(u32 ring);

/// -1 for an unknown layout.
int DrvVifIsp_WDMAConfig(u32 ring, u32 width, u32 height, DmaLayout layout, BusAddr address);
void DrvVifIsp_PreviewRAWStoreModeDisable(u32 ring);
void DrvVifIsp_WDMASetFrameIndexMode(u32 ring, FrameIndexMode mode);

/// Every frame is triggered by hand, so automatic mode is only ever switched off.
inline void DrvVifIsp_WDMAAuto() {}
void DrvVifIsp_WDMAAutoDisable(u32 ring);

void DrvVifIsp_DMA_CompressEnable(bool on);
void DrvVifIsp_DMA_FbcEnable(u32 ring, bool on);
void DrvVifIsp_DMA_FbcConfig(u32 ring, u32 width);

// Per frame, from the interrupt.
void DrvVifIsp_WDMAMiuSel(u32 ring, u32 unit);
void DrvVifIsp_RawStorePipeUpdateAddr(u32 ring, BusAddr address);
void DrvVifIsp_RawStorePipeUpdateFieldAddr(u32 ring, BusAddr address);
void DrvVifIsp_RawStorePipeUpdatePitch(u32 ring, u32 pitchIn16Bytes);
void DrvVifIsp_WDMAEnable(u32 ring, bool on);
void DrvVifIsp_RawStorePipeTrigger(u32 ring);
void DrvVifIsp_DMA_SetFenceID(u32 ring, u32 id);
u32 DrvVifIsp_DMA_GetFenceID(u32 ring);
u32 DrvVifIsp_DMA_GetDoneBase(u32 ring);

void DrvVifIsp_SWReset(u32 ring);
void DrvVifIsp_WDMAReset(u32 ring);
void DrvVifIsp_AFIFOReset(u32 group);
/// Resets the DMAs of the channel's enabled ports, then its FIFO. -1 when no pipe carries the channel.
int DrvVifIsp_AFIFO_WDMAReset(u32 channel);

void DrvVifIsp_GetDmaInfo(u32 ring, u32 (&info)[2]);
void DrvVifIsp_GetSubDmaInfo(u32 ring, u32 (&info)[2]);

}  // namespace vemo::vif
