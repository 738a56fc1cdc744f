// A channel's way in: its sensor, its VIF channel and ring, its ISP pipe, and the masks along them.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

bool CameraIsp_IsSensorExist(u32 pad);
// The same for a sensor id, which may name no pad at all.
bool IspMid_IsSensorBindExist(s32 sensorId);

// The VIF channel by which the sensor interface knows a sensor; -1 without one.
s32 CameraIsp_GetVifChBySensorId(s32 sensorId);
u32 CameraIsp_GetVifHdrChOffset();

// An HDR sensor's short exposure is controlled through its VIF channel, and the long one through one further on.
struct SensorChannels {
    u32 longExposure;
    u32 shortExposure;
};
SensorChannels SensorChannelsOf(s32 vifChannel, bool hdr);

// False when the sensor does not tell.
bool QueryExposureLimits(u32 vifChannel, ExposureLimits& limits);

// The VIF ring that captures the channel's sensor, or -1, and the frames that it has begun.
s32 CameraIsp_GetMappingVifCh(const ChData& data);
u64 SensorFrameCountOf(const ChData& data);

// Real-time YUV has a pipe of its own; everything else enters at pipe 0.
u32 CameraIsp_GetChannelPipe(const ChData& data);
u32 CameraIsp_VifCh2IspPipe(const ChData& data);

// In an HDR mode these reach the second exposure's channel or pipe too. The first two answer the mask's state.
u8 CameraIsp_MaskVifInput(ChannelMode mode, u32 vifChannel, bool masked);
u8 CameraIsp_MaskIspInput(ChannelMode mode, u32 pipe, bool masked);
s32 CameraIsp_EnableIspRegShadow(ChannelMode mode, u32 pipe, bool enable);

}  // namespace vemo::ispmid
