// Prepares the ISP for one memory frame of a channel.
#pragma once

#include <vemo/types.h>

namespace vemo::ispmid {

// Writes the frame's set-up through the current queue and puts the frame on the ring; the raw fetch is the caller's
// next step. It leaves a real-time channel alone.
s32 CameraContextSwitch(u32 channel, u64 meta);

}  // namespace vemo::ispmid
