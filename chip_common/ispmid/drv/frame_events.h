// The events that drive open channels: the ISP's frame start and frame done, and the sensor's frame done.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// For each channel that opens, and when the last has closed.
void CameraIsp_RegisterCallbackAPI(const ChData& data);
void CameraIsp_UnRegisterCallbackAPI();

// A real-time channel's frame. An ISP callback, which takes the core mutex.
void FrameStartProc(void* handler, u32 eventWord);

// Whether the caller runs an algorithm itself, and so waits for frames on /dev/isp_fe.
inline bool ReportsFrames(const ChData& data) {
    return data.control.Has(kControl3A) && data.custom.Has(kCustom3A);
}

}  // namespace vemo::ispmid
