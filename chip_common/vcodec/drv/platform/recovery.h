// Bringing a failed VPU back, which encoder and decoder have to agree on.
//
// After a channel's error a recover command alone restarts the firmware where it stood. Otherwise the order is:
// pre-reset (the VPU is stopped), stream off on every channel, recover (the firmware is loaded again).
#pragma once

#include "vcodec/drv/codec_device.h"

namespace vemo::vcodec {

// The two device commands. They leave a VEMO_CODEC_RECOVERY_* answer in their block.
s32 PreResetCommand(Side side, CodecDevice* device, void* block);
// `afterReset` runs when the side's channels have been found stopped, whether or not the reload has happened yet.
s32 RecoverCommand(Side side, CodecDevice* device, void* block, void (*afterReset)() = nullptr);

}  // namespace vemo::vcodec
