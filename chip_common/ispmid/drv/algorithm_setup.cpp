// Makes a channel's algorithm contexts, and carries the exposure over a re-open.
#include "base/math.h"
#include "base/time.h"
#include "ispmid/drv/algorithm_inputs.h"
#include "ispmid/drv/algorithms.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"

namespace vemo::ispmid {
namespace {

// This goes into AE's limits, while kInitialPreviousLuma reaches AE through the neutral result, as
// the luma of a run that has not taken place.
constexpr u32 kInitialLuma = 92;
constexpr u32 kInitialPreviousLuma = 100;
constexpr u32 kInitialColorTemp = 5800;

// Worked out at compile time; the lambda lets the last element of coreState be set whatever the
// array's length.
constexpr IqCtrlRecord kDefaultIqControl = [] {
    IqCtrlRecord control{
        .runEnable = 1, .coreDebug = {0, 0, 16}, .fixedIsoStep = 16, .remapThresholds = {45, 63, 71, 150, 200}};
    std::span(control.coreState).back() = 10;
    return control;
}();

u32 MaxIspGainOf(const ChData& data) {
    return IspMid_IsRGBIRType(data.inOut.rgbIrFormat) ? kMaxRgbIrIspGain : kMaxBayerIspGain;
}

// Shutter times go from nanoseconds to whole microseconds, rounded down, so a minimum under 1000
// ns becomes 0. The minimums are saturated to 16 bits; the line times stay in nanoseconds.
void SetSensorLimits(ChData& data, const SensorLimits& sensor) {
    const auto& [longer, shorter] = sensor;
    data.ae.limits = {
        .size = sizeof(AeSensorLimits),
        .initialFNumber = kInitialFNumber,
        .initialLuma = kInitialLuma,
        .initialShortShutterUs = kInitialShortShutterUs,
        .initialShutterUs = kInitialShutterUs,
        .initialSensorGain = kUnityGain,
        .initialIspGain = kUnityGain,
        .ispGainUnit = kUnityGain,
        .minShutterUs = Saturate<u16>(longer.shutter.minNs / kNsPerUs),
        .minSensorGain = Saturate<u16>(longer.minGain),
        .shortMinShutterUs = Saturate<u16>(shorter.shutter.minNs / kNsPerUs),
        .shortMinSensorGain = Saturate<u16>(shorter.minGain),
        .lineNs = longer.shutter.stepNs,
        .shortLineNs = shorter.shutter.stepNs,
        .maxIspGain = MaxIspGainOf(data),
        .maxShutterUs = longer.shutter.maxNs / kNsPerUs,
        .maxSensorGain = longer.maxGain,
        .shortMaxShutterUs = shorter.shutter.maxNs / kNsPerUs,
        .shortMaxSensorGain = shorter.maxGain,
    };
}

// AeInit receives pointers to the limits, the control record and the result, so all three must be
// filled before the call. An empty context afterwards means that AE failed to start.
bool StartAe(ChData& data, const SensorLimits& limits) {
    AeState& ae = data.ae;
    SetSensorLimits(data, limits);
    ae.control = {.run = 1};
    ae.context.Reset(AeInit(data.tuning, &ae.limits, &FillAeInput(data), &ae.result));
    return static_cast<bool>(ae.context);
}

// The gains are taken or refused together: if one is below unity or reaches 8192, all three become
// unity, since replacing a single one would shift the colour balance.
bool StartAwb(ChData& data, InitialGains gains) {
    const auto usable = [](u32 gain) { return gain >= kUnityGain && gain < kAwbGainLimit; };
    if (!usable(gains.r) || !usable(gains.g) || !usable(gains.b)) {
        gains = {kUnityGain, kUnityGain, kUnityGain};
    }
    AwbState& awb = data.awb;
    awb.control = {.run = 1};
    AwbInputParam& input = FillAwbInput(data);
    // Added after FillAwbInput, which leaves these three fields alone, and before AwbInit reads
    // them.
    input.initialR = gains.r;
    input.initialG = gains.g;
    input.initialB = gains.b;
    awb.context.Reset(AwbInit(data.tuning, &input, &awb.result, 0));
    return static_cast<bool>(awb.context);
}

bool StartIq(ChData& data) {
    IqState& iq = data.iq;
    iq.Current().control = kDefaultIqControl;
    // The engine computes its first image for daylight and no gain, whatever AE and AWB start from.
    IqInputParam& input = FillIqInput(data);
    // These overrides must come after FillIqInput, which would otherwise put back the gains and
    // colour temperature from AE and AWB.
    input.totalGain = kUnityGain;
    input.colorTemp = kInitialColorTemp;
    input.awbGainR = input.awbGainG = input.awbGainB = kUnityGain;
    iq.context.Reset(IqInit(data.tuning, &input, &iq.Current().shadow, input.pipeMode));
    StoreWhiteBalance(data);
    return static_cast<bool>(iq.context);
}

// The exposure that comes nearest within the limits, as shutter x gain.
AeExposureValues FitExposure(AeExposureValues exposure, const AeSensorLimits& limits) {
    // The minimum is applied last, so it wins if the two limits ever cross.
    const u32 shutterUs = std::max<u32>(std::min(exposure.shutterUs, limits.maxShutterUs), limits.minShutterUs);
    // The shutter can be 0 when the minimum is 0, and the division below must not see that.
    if (shutterUs != 0) {
        // Makes up in gain for the change in shutter: 20000 us at gain 2048, held to 10000 us,
        // gives gain 4096. It needs the old shutter, so it comes before the new one is stored.
        exposure.sensorGain = Saturate<u32>(MulDiv(exposure.sensorGain, exposure.shutterUs, shutterUs));
        exposure.shutterUs = shutterUs;
    }
    // A gain that meets a limit here is not made up elsewhere: with a maximum of 3000, the 4096
    // above becomes 3000 and the exposure ends up darker than asked.
    exposure.sensorGain = std::max<u32>(std::min(exposure.sensorGain, limits.maxSensorGain), limits.minSensorGain);
    return exposure;
}

// The long exposure is fitted first because the short one is derived from it. A long shutter of
// 10000 us gives a short one of 1000 us, unless the short exposure's own limits move it, and both
// use the same sensor gain.
void CameraIspAlgo_DoHdrLinearAeConversionParam(AeOutputParam& result, const AeSensorLimits& limits) {
    constexpr u32 kHdrRatio = 10;
    result.longExposure = FitExposure(result.longExposure, limits);
    const u32 shortUs = std::min(result.longExposure.shutterUs / kHdrRatio, limits.shortMaxShutterUs);
    result.shortExposure.shutterUs = std::max<u32>(shortUs, limits.shortMinShutterUs);
    result.shortExposure.sensorGain = result.longExposure.sensorGain;
}

// With kSkipSensor set the sensor is left alone, though the caller has already updated the stored
// result.
void SetSensorNow(u32 vifChannel, const AeExposureValues& exposure) {
    if (!g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        DrvSensorSetUs(vifChannel, exposure.shutterUs);
        DrvSensorSetGain(vifChannel, exposure.sensorGain);
    }
}

}  // namespace

// Gives the first fills something to read before any algorithm has run. The matrix has unity on
// its diagonal and so leaves colours unchanged.
void SetNeutralResults(ChData& data) {
    data.ae.result = {.longExposure = {kInitialShutterUs, kUnityGain, kUnityGain},
                      .shortExposure = {kInitialShortShutterUs, kUnityGain, kUnityGain},
                      .luma = kInitialPreviousLuma,
                      .fNumber = kInitialFNumber};
    data.awb.result = {.gains = {kUnityGain, kUnityGain, kUnityGain, kUnityGain},
                       .colorTemp = kInitialColorTemp,
                       .matrix = {kUnityGain, 0, 0, 0, kUnityGain, 0, 0, 0, kUnityGain}};
}

// The order is fixed by the inputs: AWB's draws on AE's result, and IQ's on both. The first
// failure stops the chain, and contexts made before it stay until CameraIspAlgo_3A_IQ_DeInit
// resets them.
s32 CameraIspAlgo_3A_IQ_Init(ChData& data, const SensorLimits& limits, InitialGains gains) {
    SetNeutralResults(data);
    return StartAe(data, limits) && StartAwb(data, gains) && StartIq(data) ? kOk : kFailed;
}

void CameraIspAlgo_3A_IQ_DeInit(ChData& data) {
    data.ae.context.Reset();
    data.awb.context.Reset();
    data.iq.context.Reset();
    data.iq.setIndex = 0;
    data.iq.snapshotIndex = 0;
}

// The HDR decision uses the mode passed in, not the one in data.mode. The limits are stored before
// the HDR conversion because it fits the exposure to them.
void CameraIspAlgo_DoHdrLinearAeConversion(ChData& data, ChannelMode mode, const SensorLimits& limits) {
    const bool hdr = CameraIspAlgo_GetAeHdrModeBySensorGainShutter(data.plane.exposureTiming, mode) != AE_HDR_NONE;
    const SensorChannels channels = SensorChannelsOf(CameraIsp_GetVifChBySensorId(data.sensorId), hdr);
    AeOutputParam& result = data.ae.result;
    SetSensorLimits(data, limits);
    if (hdr) {
        CameraIspAlgo_DoHdrLinearAeConversionParam(result, data.ae.limits);
        SetSensorNow(channels.shortExposure, result.shortExposure);
    }
    SetSensorNow(channels.longExposure, result.longExposure);
}

}  // namespace vemo::ispmid
