// Shutter and gain on their way to the sensor.
#include "base/math.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/scheduling.h"

namespace vemo::ispmid {
namespace {

// The on-chip line buffer is short, so the exposures must start close together.
constexpr u64 kOnChipSettlingFrames = 10;
constexpr u32 kOnChipShutterNsPerCapUs = 2180;
constexpr u32 kOnChipHdrRatio = 10;

constexpr u32 kSensorRefused = ~0u;

struct SensorWork {
    u32 vifChannel;
    u32 gain;
    u32 shutterUs;
};

struct AeResultWork {
    u32 channel;
    AeExposureValues longExposure;
    AeExposureValues shortExposure;
    u32 luma;
    u32 meanLuma;
    u32 frameRateRequest;
    u16 fNumber;
};

void IspMidWqSetSensorShutter(const WorkArguments& arguments) {
    const auto work = arguments.As<SensorWork>();
    if (!g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        DrvSensorSetUs(work.vifChannel, work.shutterUs);
    }
}

void IspMidWqSetSensorGain(const WorkArguments& arguments) {
    const auto work = arguments.As<SensorWork>();
    if (!g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        DrvSensorSetGain(work.vifChannel, work.gain);
    }
}

void IspWqIspApplyAeOutputParam(const WorkArguments& arguments) {
    const auto work = arguments.As<AeResultWork>();
    ChData* data = FindOpenChannel(work.channel);
    if (data == nullptr) {
        ISP_ERROR_HERE();
        return;
    }
    AeOutputParam& result = data->ae.result;
    result.longExposure = work.longExposure;
    result.shortExposure = work.shortExposure;
    result.luma = work.luma;
    result.meanLuma = work.meanLuma;
    result.frameRateRequest = work.frameRateRequest;
    result.fNumber = work.fNumber;
}

SensorChannels ChannelsOf(const ChData& data) {
    return SensorChannelsOf(CameraIsp_GetVifChBySensorId(data.sensorId), data.IsHdr());
}

void CapShuttersForOnChipBuffer(u32 vifChannel, AeOutputParam& result) {
    SensorShutterInfo info{};
    DrvSensorGetShutterInfo(vifChannel, &info);
    const u32 capUs = info.maxNs / kOnChipShutterNsPerCapUs;
    if (result.shortExposure.shutterUs <= capUs) {
        return;
    }
    result.shortExposure.shutterUs = capUs;
    CamOsPrintf("\n[FixedShutter_S] %d-", capUs);
    if (result.longExposure.shutterUs > kOnChipHdrRatio * capUs) {
        result.longExposure.shutterUs = kOnChipHdrRatio * capUs;
        CamOsPrintf("\n[FixedShutter_L] %d-", result.longExposure.shutterUs);
    }
}

// Takes `possible` for `value`, and scales the ISP's gain to make up for the difference.
void Substitute(u32& value, u32 possible, u32& ispGain) {
    if (possible != 0 && possible != kSensorRefused) {
        ispGain = Saturate<u32>(MulDiv(ispGain, value, possible));
        value = possible;
    }
}

void Compensate(u32 vifChannel, AeExposureValues& exposure) {
    Substitute(exposure.sensorGain, DrvSensorTryGain(vifChannel, exposure.sensorGain), exposure.ispGain);
    Substitute(exposure.shutterUs, DrvSensorTryShutter(vifChannel, exposure.shutterUs), exposure.ispGain);
}

void CameraIsp_SensorAeNotify(const ChData& data, u32 stage) {
    if (!IsOpenForWork(data, __func__) || g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        return;
    }
    const SensorChannels channels = ChannelsOf(data);
    DrvSensorAeNotify(channels.shortExposure, stage);
    if (data.IsHdr() && IsAligned(channels.shortExposure, kVifDevicesPerGroup)) {
        DrvSensorAeNotify(channels.longExposure, stage);
    }
}

}  // namespace

bool IsOpenForWork(const ChData& data, const char* caller) {
    if (!data.open) {
        ISP_INFO(VEMO_ERR "%s channel %u not exist\n", caller, data.id);
    }
    return data.open;
}

s32 CameraIsp_AddSensorShutterGainWorkQueue(ChData& data, u64 frame, u32 shutterDelay, u32 gainDelay) {
    if (!IsOpenForWork(data, __func__)) {
        return kFailed;
    }
    const auto add = [&](const char* shutterTag, const char* gainTag, u32 vifChannel, const AeExposureValues& values) {
        const SensorWork work{vifChannel, values.sensorGain, values.shutterUs};
        const s32 shutter =
            Schedule(data, frame, shutterDelay, kSensorWork, shutterTag, IspMidWqSetSensorShutter, work);
        const s32 gain = Schedule(data, frame, gainDelay, kSensorWork, gainTag, IspMidWqSetSensorGain, work);
        return shutter == kOk && gain == kOk;
    };

    AeOutputParam& result = data.ae.result;
    const SensorChannels channels = ChannelsOf(data);
    if (!data.IsHdr()) {
        return add("Shutter", "Gain", channels.longExposure, result.longExposure) ? kOk : kFailed;
    }
    if (data.onChipHdrBuffer && data.frameCount <= kOnChipSettlingFrames) {
        CapShuttersForOnChipBuffer(channels.shortExposure, result);
    }
    const bool addedShort = add("ShutterS", "GainS", channels.shortExposure, result.shortExposure);
    const bool addedLong = add("ShutterL", "GainL", channels.longExposure, result.longExposure);
    return addedShort && addedLong ? kOk : kFailed;
}

void ApplySensorWork(ChData& data, u64 frame) {
    IspMidWorkExecute(data.work, frame, kSensorWork, Replay::Yes);
    CameraIsp_SensorAeNotify(data, kSensorAeChanged);
}

void CameraIsp_SensorShutterGainCompensation(ChData& data) {
    AeOutputParam& result = data.ae.result;
    const SensorChannels channels = ChannelsOf(data);
    if (data.IsHdr()) {
        Compensate(channels.shortExposure, result.shortExposure);
    }
    Compensate(channels.longExposure, result.longExposure);
    for (AeExposureValues* exposure : {&result.longExposure, &result.shortExposure}) {
        exposure->ispGain = std::max(exposure->ispGain, kUnityGain);
    }
}

s32 CameraISP_AddAeOutputParamWorkQueue(ChData& data, u64 frame, u32 delay) {
    if (!data.open) {
        ISP_ERROR_HERE();
        return kFailed;
    }
    const AeOutputParam& result = data.ae.result;
    const AeResultWork work{data.id,         result.longExposure,     result.shortExposure, result.luma,
                            result.meanLuma, result.frameRateRequest, result.fNumber};
    return Schedule(data, frame, delay, kAeResultWork, "AeOutParam", IspWqIspApplyAeOutputParam, work);
}

}  // namespace vemo::ispmid
