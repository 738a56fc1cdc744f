// The MIPI CSI-2 receivers, one per sensor pad. Process context; the caller serialises its calls per pad.
// A pad above 3 is ignored with result 0. A pad whose registers are not mapped gives kNoReceiver.
#pragma once

#include <vemo/types.h>

namespace vemo::csi {

constexpr int kNoReceiver = -1;

/// 216000 switches the receiver's clocks on and 0 off; any other rate gives -2.
int Drv_CSISetClk(u32 pad, u32 rateKhz);

/// Source, gate and inversion of the receiver's own MAC, LPTX and NS clocks, and of the three that the chip's clock
/// generator feeds the pad.
int Drv_CSISetClkDiv_Mac(u32 pad, u32 select, bool gate, bool invert);
int Drv_CSISetClkDiv_Lptx(u32 pad, u32 select, bool gate, bool invert);
int Drv_CSISetClkDiv_Ns(u32 pad, u32 select, bool gate, bool invert);
int Drv_CSISelectFreq(u32 pad, u32 select, bool gate, bool invert);

/// Brings the pad up for 1, 2 or 4 data lanes. With any other count every lane stays off.
int Drv_CSISetLane(u32 pad, u32 lanes, u32 unused);

int Drv_CSISetVC0HSMode(u32 pad, u32 virtualChannel, u32 mode);

/// Enables long-packet data types, a bit each.
int Drv_CSISetLongPacket(u32 pad, u16 mask0, u16 mask1, u16 mask2);

/// Pads 0 and 1 take `skip0` for both counts.
int Drv_CSISetClkDataSkip(u32 pad, u8 skip0, u8 skip1);

enum HdrType : u32 {
    kHdrNone = 0,
    kHdrLineOverlap = 1,
    kHdrEmbedded8 = 2,
    kHdrEmbedded10 = 3,
    kHdrEmbedded12 = 4,
    kHdrEmbedded16 = 5,
};

int Drv_CSISetHDRMode(u32 pad, u32 type, u32 enable);
int Drv_CSISetYUVOrderSwap(u32 pad, u32 swap);

/// The lane count from the device tree; 0 without one and for a pad above 3.
int Drv_CSIQueryLaneNum(u32 pad, u8* lanes);

}  // namespace vemo::csi
