// Turns the algorithms' results into work for later frames, and does that work.
//
// An enqueuer's item is due at `frame` + `delay`. It answers -1 when the channel is not open or its list is full.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// The AE result, for the sensor. The delays are the cadence's.
s32 CameraIsp_AddSensorShutterGainWorkQueue(ChData& data, u64 frame, u32 shutterDelay, u32 gainDelay);
// Sends the sensor what is due at `frame`, and tells its driver.
void ApplySensorWork(ChData& data, u64 frame);
// Moves what the sensor cannot realise of the AE result into the ISP's gain.
void CameraIsp_SensorShutterGainCompensation(ChData& data);

// The AE result, for AE itself when it measures that frame.
s32 CameraISP_AddAeOutputParamWorkQueue(ChData& data, u64 frame, u32 delay);

// The current IQ set's white balance and digital gains.
s32 CameraIsp_AddDGainWorkQueue(ChData& data, u64 frame, u32 delay);
// Every gain at 1x, or else off.
void IspMidApplyDGainMode(bool unity);

// A register image goes to the ISP in two parts. The second group is for chips with a second set of registers.
enum ImagePart : u8 { kFrameStartPart, kFrameEndPart, kSecondGroupStartPart, kSecondGroupEndPart };

// The current IQ set's image, later or now.
s32 CameraIsp_AddIqShadowWorkQueue(ChData& data, u64 frame, u32 delay, ImagePart part);
void ApplyCurrentImage(ChData& data, ImagePart part);

// What the enqueuers share.
template <typename Record>
s32 Schedule(ChData& data, u64 frame, u32 delay, WorkType type, const char* tag, WorkCallback callback,
             const Record& record) {
    const IspMidWorkItem item{frame + delay, delay, type, tag, callback, WorkArguments::Of(record), true};
    return IspMidWorkAdd(data.work, item, data.IsFrameMode());
}
bool IsOpenForWork(const ChData& data, const char* caller);

}  // namespace vemo::ispmid
