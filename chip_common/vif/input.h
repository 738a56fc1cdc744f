// What other components may ask about, and do to, a channel's input. Safe in any context.
#pragma once

#include <vemo/vif.h>

namespace vemo::vif {

/// The frame sequence of ring `index` mod 16 at its last frame start; 0 for index -1.
u64 DrvVif_GetSensorFrmCnt64(s32 index);

/// kVifInputYuv or kVifInputBayer for a channel, and for the channel behind a ring; -1 when there is none.
int DrvVif_GetSensorInputFmt(u32 channel);
int DrvVif_GetWdmaInputFmt(u32 ring);

struct VifIntInfo {
    u32 frameIntervalNs;
    u32 frameStarts;
    u32 reserved;
    u32 frameEnds;  ///< hits of line count 0, which lies near the end of the frame
    u32 lineCountHits;
};

int DrvVif_IntGet(u32 channel, VifIntInfo* info);

/// An input stays masked while any of up to eight requesters wants it so.
constexpr u32 kMaskForUpperLayer = 0;
constexpr u32 kMaskForFrameSkip = 1;

/// Changes the mask at once. Returns the earlier state of the hardware's mask, or -1.
int DrvVif_InputMask(u32 channel, bool masked, u32 requester);

/// Only records the wish. DrvVif_TriggerMaskChange on the first channel of an HDR pair then has both channels
/// changed together at the end of the current frame.
int DrvVif_InputMaskFrameSync(u32 channel, bool masked, u32 requester);
int DrvVif_TriggerMaskChange(u32 channel);

/// Whether any requester wants the channel masked.
bool DrvVif_GetStreamMask(u32 channel);

}  // namespace vemo::vif
