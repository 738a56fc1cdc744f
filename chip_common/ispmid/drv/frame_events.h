// The events that drive open channels: the ISP's frame start and frame done, and the sensor's frame done.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// For each channel that opens, and when the last has closed.
void CameraIsp_RegisterCallbackAPI(const ChData& data);
void CameraIsp_UnRegisterCallbackAPI();

// A real-time channel's frame. An ISP callback, which takes the core mutex.
void FrameStartProc(void* handler, u32 eventWord);

// Wakes a caller that runs one of the channel's algorithms itself, and so waits for frames on /dev/isp_fe.
void CameraIsp_TriggerFrameEvent(const ChData& data);

}  // namespace vemo::ispmid
