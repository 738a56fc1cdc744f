// Opens and closes channels. The ISP is powered from the first to the last.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

s32 VemoCameraOpenLocked(CameraOpenAttr attr);
void VemoCameraCloseLocked(u32 channel);

// Takes down a channel in any state, also one whose open has failed half-way, and frees its data.
void CloseChannel(ChData& data);
// Empties a frame-mode channel that is about to open as another kind. The ISP stays powered.
void _VemoCameraInsideClose(ChData& data);

// Gives the hardware a while to finish the frames that still use the channel's buffers.
void AwaitQueuedFrames(ChData& data);

// Switches every engine off that writes to a channel's memory.
void StopEngines();

// Tells /dev/isp_fe of each algorithm that the channel runs.
void AnnounceAlgorithms(const ChData& data, bool running);

// A real-time channel opens and closes with its VIF input masked.
void WarnUnlessVifMasked(CameraHdrType hdrType, const char* caller);
void MaskBayerPipes(bool masked);

// Keeps the debug fence of the open channels.
void MarkChannelInFence(u32 channel, bool open);

void ReleaseCommandQueues();

}  // namespace vemo::ispmid
