// The open attributes that a test run builds up command by command, and the set-up that follows from them.
#pragma once

#include <vemo/camera.h>

namespace vemo::ispmid {

extern constinit CameraOpenAttr g_tIspFpgaOpenAttr;

// Gives the crop, the output and the sensor image that size.
void SetAllSizes(CameraOpenAttr& attr, u32 width, u32 height);

// Starts afresh. A value out of range gives way to a default.
void ResetTestAttributes(u32 channel, u32 width, u32 height, ChannelMode mode);
void UseOnChipMemory();
void UseHdr();
void UseAckTie();
void UseDenoise();
// 360 mirrors and 720 flips.
void UseRotation(u32 degrees);

// Takes the core mutex itself.
void OpenTestChannel();

// Bring YUV of the test size into the ISP: through a converter to Bayer, or through the pipe of its own.
void SettleConverter(bool downSample, u32 converter);
void SettleYuvPipe();

}  // namespace vemo::ispmid
