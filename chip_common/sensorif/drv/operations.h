// The operations on a sensor that are not exported; <vemo/sensor.h> has the others, and the rules for both.
#pragma once

#include "sensorif/drv/pad.h"

namespace vemo::sensorif {

/// A missing handle or operation counts as success.
template <typename Driver, typename Operation, typename... Arguments>
int Call(Driver* handle, Operation Driver::*operation, Arguments... arguments) {
    return handle != nullptr && handle->*operation != nullptr ? (handle->*operation)(handle, arguments...) : 0;
}

/// Drivers and callers give a frame rate either plain or, from 1000 up, in thousandths.
constexpr u32 kFpsScale = 1000;
constexpr u32 ToFpsX1000(u32 fps) {
    return fps < kFpsScale ? fps * kFpsScale : fps;
}

/// In plane mode the first VIF device controls plane 1, to which the camera core sends the short exposure.
constexpr u8 kPlaneOfFirstDevice = 1;
constexpr u8 kPlaneOfSecondDevice = 0;

/// What the VIF's pad map says of a channel; kVifNone where it says nothing.
struct ChannelSource {
    u32 device = kVifNone;
    u8 pad = kVifNone;
    u8 plane = kVifNone;
};
ChannelSource SourceOf(u32 channel);

int DrvSensorGetUs(u32 channel, u32* us);
int DrvSensorGetGain(u32 channel, u32* gain);

int DrvSensorSetPlaneMode(u32 pad, u8 mode);
int DrvSensorSetRes(u32 pad, u32 index);
int DrvSensorGetRes(u32 pad, u32 index, SensorRes* res);
int DrvSensorGetCurRes(u32 pad, u32* index, SensorRes* res);
int DrvSensorQueryResCount(u32 pad, u32* count);
int DrvSensorCustFunction(u32 pad, u32 command, uintptr_t argument);
int DrvSensorSwitchId(u32 pad, u32 id);
int DrvSensorGetCurSwitchId(u32 pad, u32* id);

/// Codes out of range become the error codes, on the way in and on the way out.
int DrvSensorGetAnadecSrcAttr(u32 pad, u32 plane, SensorAnadecSrcAttr* attr);
int DrvSensorSetAnadecSrcAttr(u32 pad, u32 plane, const SensorAnadecSrcAttr* attr);

/// A driver's name need not be terminated; the copy is.
void CopyName(const char (&from)[kSensorNameSize], char (&to)[kSensorNameSize]);

}  // namespace vemo::sensorif
