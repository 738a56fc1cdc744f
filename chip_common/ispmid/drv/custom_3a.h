// For a caller that runs exposure, white balance or focus itself: the switches, the state, and its results' way in.
//
// A missing channel or record answers -1. A status of an algorithm that the channel does not run, and a result of one
// that the caller has not taken over, are left alone and answer 0.
#pragma once

#include <vemo/camera_3a.h>
#include <vemo/sensor.h>

namespace vemo::ispmid {

// Cus3ABypass bits.
void CameraIspSetCus3ABypass(u32 bits, bool bypass);
u32 CameraIspGetCus3ABypass();

// Holds for the channel's later openings too, so it need not be open. Null takes everything back.
s32 CameraIsp_EnableCus3A(u32 channel, const CameraCus3AEnable* enable);
s32 CameraIsp_GetStatusCus3A(u32 channel, CameraCus3AEnable* status);
// CustomFlag bits, for this opening only. It also restarts the cadence.
s32 CameraIsp_EnableChannel3A(u32 channel, u32 flags);

s32 CameraGetAeInitStatus(u32 channel, CameraAeInitStatus* status);
s32 CameraGetAeCurStatus(u32 channel, CameraAeStatus* status);
s32 CameraSetAeParam(u32 channel, const CameraAeParam* param);

s32 CameraGetAwbCurStatus(u32 channel, CameraAwbStatus* status);
s32 CameraSetAwbParam(u32 channel, const CameraAwbParam* param);

s32 CameraGetAfCurStatus(u32 channel, CameraAfStatus* status);
s32 CameraSetAfParam(u32 channel, const CameraAfParam* param);

// One register on the I2C bus of the channel's sensor.
s32 CameraIsp_SensorI2cRead(u32 channel, SensorI2cReq* request);
s32 CameraIsp_SensorI2cWrite(u32 channel, const SensorI2cReq* request);

}  // namespace vemo::ispmid
