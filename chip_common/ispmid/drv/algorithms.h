// Runs exposure, white balance and the image-quality engine on a channel.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// Where AE starts.
constexpr u16 kInitialFNumber = 18;
constexpr u32 kInitialShutterUs = 300;
constexpr u32 kInitialShortShutterUs = 30;
// An RGB-IR pipe takes less gain.
constexpr u32 kMaxRgbIrIspGain = 0x3FFF;
constexpr u32 kMaxBayerIspGain = 0x3FFFF;

// Of a channel that is not HDR, the short exposure's are zero.
struct SensorLimits {
    ExposureLimits longExposure;
    ExposureLimits shortExposure;
};

struct InitialGains {
    u16 r, g, b;
};

// Makes the three contexts from the channel's tuning store. The second releases them, also after a failure.
s32 CameraIspAlgo_3A_IQ_Init(ChData& data, const SensorLimits& limits, InitialGains gains);
void CameraIspAlgo_3A_IQ_DeInit(ChData& data);

// For a channel that has no tuning.
void SetNeutralResults(ChData& data);

// Carries the exposure over a re-open into `mode`, which may change between linear and HDR.
void CameraIspAlgo_DoHdrLinearAeConversion(ChData& data, ChannelMode mode, const SensorLimits& limits);

// Derives the cadence from the sensor's delays, and restarts the frame counts that go with it.
void CameraIsp_3A_FrameCntInit(ChData& data);

// Fills every IQ set for the open channel's first frames, before there are statistics.
void PrepareFirstImages(ChData& data);

// Reads what the engine wants to know of a finished frame besides its statistics.
void ReadFrameEstimates(ChData& data);

// One frame of the algorithms, on the channel's latest statistics.
void CameraIspAlgo_UpdateIQ(ChData& data);

// Puts the AE result's ISP gains into the current IQ set.
void CameraIspAlgo_RefreshIqGainData(ChData& data);

// Frame mode: runs the algorithms and schedules their results for the frame that the sensor can still reach. With
// `force`, even where the cadence leaves AE out.
void CameraIspAlgo_IQProcFrame(ChData& data, bool force);

}  // namespace vemo::ispmid
