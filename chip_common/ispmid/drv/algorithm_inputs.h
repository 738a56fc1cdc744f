// What each algorithm is told about a frame, and what it is told about the others' results.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// The white-balance registers hold gains below this.
constexpr u32 kAwbGainLimit = 8192;

// An AeHdrKind, from how many gains and shutters the sensor has.
u8 CameraIspAlgo_GetAeHdrModeBySensorGainShutter(const SensorExposureTiming& timing, ChannelMode mode);

// Each brings its part of the channel's IspAlgoInput up to date.
AeInputParam& FillAeInput(ChData& data);
AwbInputParam& FillAwbInput(ChData& data);
IqInputParam& FillIqInput(ChData& data);

// Puts the AWB result into the current IQ set.
void StoreWhiteBalance(ChData& data);

}  // namespace vemo::ispmid
