#include "ispmid/drv/custom_3a.h"

#include "base/math.h"
#include "base/time.h"
#include "ispmid/drv/algorithm_inputs.h"
#include "ispmid/drv/algorithms.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/scheduling.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kLumaPerLevel = 10;

struct Algorithm {
    CustomFlag custom;
    ControlFlag control;
    Cus3ABypass bypass;
    u8 CameraCus3AEnable::*request;
};

constexpr Algorithm kAlgorithms[] = {
    {kCustomAe, kControlAe, kBypassCustomAe, &CameraCus3AEnable::ae},
    {kCustomAwb, kControlAwb, kBypassCustomAwb, &CameraCus3AEnable::awb},
    {kCustomAf, kControlAf, kBypassCustomAf, &CameraCus3AEnable::af},
};

u32 VifChannelOf(const ChData& data) {
    return static_cast<u32>(CameraIsp_GetVifChBySensorId(data.sensorId));
}

const ChData* ChannelWithSensor(u32 channel, const void* request, const char* caller) {
    const ChData* data = FindOpenChannel(channel);
    return RequireChannel(channel, data != nullptr && IspMid_IsSensorBindExist(data->sensorId) ? request : nullptr,
                          caller);
}

void TakeExposure(ChData& data, const CameraAeParam& param) {
    AeOutputParam& result = data.ae.result;
    result.changed = 1;
    result.longExposure = param.longExposure;
    result.shortExposure = param.shortExposure;
    result.bv = param.bv;
    result.luma = param.luma;
    result.meanLuma = param.brightness * kLumaPerLevel;
    result.targetLuma = result.meanLuma;
    result.secondLuma = 0;
    result.secondMeanLuma = 0;
    result.topLevel = 0;
    result.fNumber = param.fNumber;
    result.frameRateRequest = param.frameRateRequest;
    CameraIsp_SensorShutterGainCompensation(data);
}

void ScheduleRealTimeExposure(ChData& data, bool changed) {
    const Cadence& cadence = data.cadence;
    if (changed) {
        CameraIsp_AddSensorShutterGainWorkQueue(data, data.frameCount, cadence.shutterDelay, cadence.gainDelay);
    }
    CameraIspAlgo_RefreshIqGainData(data);
    if (data.control.Has(kControlNoiseEstimate)) {
        CameraIsp_AddDGainWorkQueue(data, data.frameCount, cadence.digitalGainDelay);
    }
    ApplySensorWork(data, data.frameCount);
}

}  // namespace

void CameraIspSetCus3ABypass(u32 bits, bool bypass) {
    gCore.cus3ABypass.Switch(bits, bypass);
    ISP_INFO("[%s] mode = 0x%x, bypass = %d\n", __func__, bits, bypass);
}

u32 CameraIspGetCus3ABypass() {
    return gCore.cus3ABypass.Get();
}

s32 CameraIsp_EnableCus3A(u32 channel, const CameraCus3AEnable* enable) {
    if (!IsChannelNumber(channel, __func__)) {
        return kFailed;
    }
    const CameraCus3AEnable wanted = enable != nullptr ? *enable : CameraCus3AEnable{};
    Flags& flags = gCore.customFlags[channel];
    for (const Algorithm& algorithm : kAlgorithms) {
        flags.Switch(algorithm.custom, wanted.*algorithm.request != 0 && !gCore.cus3ABypass.Has(algorithm.bypass));
    }
    ISP_INFO("[%d] AE=%d, AWB=%d, AF=%d, nFlagCus3A = 0x%02X\n", channel, wanted.ae, wanted.awb, wanted.af,
             flags.Get());
    return CameraIsp_EnableChannel3A(channel, flags.Get());
}

s32 CameraIsp_EnableChannel3A(u32 channel, u32 flags) {
    if (!IsChannelNumber(channel, __func__)) {
        return kFailed;
    }
    ChData* data = FindChannel(channel);
    if (data == nullptr) {
        ISP_DEBUG("Cus3A Ch:[%u], data:%p\n", channel, static_cast<void*>(data));
        return kOk;
    }
    for (const Algorithm& algorithm : kAlgorithms) {
        const bool allowed = data->control.Has(algorithm.control) && !gCore.cus3ABypass.Has(algorithm.bypass);
        data->custom.Switch(algorithm.custom, allowed && (flags & algorithm.custom) != 0);
    }
    CameraIsp_3A_FrameCntInit(*data);
    return kOk;
}

s32 CameraIsp_GetStatusCus3A(u32 channel, CameraCus3AEnable* status) {
    const ChData* data = RequireChannel(channel, status, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    for (const Algorithm& algorithm : kAlgorithms) {
        status->*algorithm.request = data->custom.Has(algorithm.custom);
    }
    return kOk;
}

s32 CameraGetAeInitStatus(u32 channel, CameraAeInitStatus* status) {
    const ChData* data = RequireChannel(channel, status, __func__);
    if (data == nullptr || !data->control.Has(kControlAe)) {
        return data != nullptr ? kOk : kFailed;
    }
    u32 twoPlanes = 0;
    DrvSensorGetPlaneMode(data->Pad(), &twoPlanes);
    const SensorChannels channels = SensorChannelsOf(CameraIsp_GetVifChBySensorId(data->sensorId), twoPlanes != 0);
    ExposureLimits longer{};
    ExposureLimits shorter{};
    if (!QueryExposureLimits(channels.longExposure, longer) || !QueryExposureLimits(channels.shortExposure, shorter)) {
        return kFailed;
    }
    *status = {
        .size = sizeof *status,
        .shutterUs = kInitialShutterUs,
        .shutterStepNs = longer.shutter.stepNs,
        .maxShutterUs = longer.shutter.maxNs / kNsPerUs,
        .minShutterUs = longer.shutter.minNs / kNsPerUs,
        .sensorGain = longer.maxGain,
        .minSensorGain = longer.minGain,
        .maxSensorGain = longer.maxGain,
        .ispGain = kUnityGain,
        .maxIspGain = kMaxRgbIrIspGain,
        .fNumber = kInitialFNumber,
        .shortShutterUs = kInitialShortShutterUs,
        .shortShutterStepNs = shorter.shutter.stepNs,
        .shortMaxShutterUs = shorter.shutter.maxNs / kNsPerUs,
        .shortMinShutterUs = shorter.shutter.minNs / kNsPerUs,
        .shortMinSensorGain = shorter.minGain,
        .shortMaxSensorGain = shorter.maxGain,
        .blocksAcross = data->inOut.aeParam.blocksAcross,
        .blocksDown = data->inOut.aeParam.blocksDown,
    };
    return kOk;
}

s32 CameraGetAeCurStatus(u32 channel, CameraAeStatus* status) {
    const ChData* data = RequireChannel(channel, status, __func__);
    if (data == nullptr || !data->control.Has(kControlAe)) {
        return data != nullptr ? kOk : kFailed;
    }
    u32 frameRate = 0;
    DrvSensorGetFPS(data->Pad(), &frameRate);
    const AeOutputParam& result = data->ae.result;
    *status = {
        .size = status->size,
        .blocksAcross = data->inOut.aeParam.blocksAcross,
        .blocksDown = data->inOut.aeParam.blocksDown,
        .longExposure = result.longExposure,
        .shortExposure = result.shortExposure,
        .meanLuma = result.meanLuma,
        .hdrKind = CameraIspAlgo_GetAeHdrModeBySensorGainShutter(data->plane.exposureTiming, data->mode),
        .fNumber = result.fNumber,
        .frameRate = frameRate,
        .luma = result.luma,
    };
    return kOk;
}

s32 CameraSetAeParam(u32 channel, const CameraAeParam* param) {
    ChData* data = RequireChannel(channel, param, __func__);
    if (data == nullptr || !data->control.Has(kControlAe) || !data->custom.Has(kCustomAe)) {
        return data != nullptr ? kOk : kFailed;
    }
    if (param->changed != 0) {
        TakeExposure(*data, *param);
    }
    if (data->IsFrameMode()) {
        CameraIspAlgo_IQProcFrame(*data, true);
    } else {
        ScheduleRealTimeExposure(*data, param->changed != 0);
    }
    return kOk;
}

s32 CameraGetAwbCurStatus(u32 channel, CameraAwbStatus* status) {
    const ChData* data = RequireChannel(channel, status, __func__);
    if (data == nullptr || !data->control.Has(kControlAwb)) {
        return data != nullptr ? kOk : kFailed;
    }
    const AwbGains& gains = data->awb.result.gains;
    status->blocksAcross = data->inOut.awbParam.blocksAcross;
    status->blocksDown = data->inOut.awbParam.blocksDown;
    status->gainR = gains.r;
    status->gainG = gains.gr;
    status->gainB = gains.b;
    status->hdr = data->IsHdr();
    status->bv = data->ae.result.bv;
    status->luma = data->ae.result.luma;
    return kOk;
}

s32 CameraSetAwbParam(u32 channel, const CameraAwbParam* param) {
    ChData* data = RequireChannel(channel, param, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    if (data->control.Has(kControlAwb) && data->custom.Has(kCustomAwb) && param->changed != 0) {
        const u16 green = Saturate<u16>(param->gainG);
        data->awb.result.gains = {Saturate<u16>(param->gainR), green, green, Saturate<u16>(param->gainB)};
        data->awb.result.colorTemp = Saturate<u16>(param->colorTemp);
    }
    return kOk;
}

s32 CameraGetAfCurStatus(u32 channel, CameraAfStatus* status) {
    const ChData* data = RequireChannel(channel, status, __func__);
    const bool answered = data != nullptr && DrvVcmGetCurPos(VifChannelOf(*data), &status->position) >= 0 &&
                          DrvVcmGetMinMaxPos(VifChannelOf(*data), &status->minPosition, &status->maxPosition) >= 0;
    return answered ? kOk : kFailed;
}

s32 CameraSetAfParam(u32 channel, const CameraAfParam* param) {
    const ChData* data = RequireChannel(channel, param, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    if (data->custom.Has(kCustomAf) && param->changed != 0) {
        DrvVcmSetPos(VifChannelOf(*data), param->position);
    }
    return kOk;
}

s32 CameraIsp_SensorI2cRead(u32 channel, SensorI2cReq* request) {
    const ChData* data = ChannelWithSensor(channel, request, __func__);
    return data != nullptr && DrvSensorI2cRead(data->Pad(), request) == 0 ? kOk : kFailed;
}

s32 CameraIsp_SensorI2cWrite(u32 channel, const SensorI2cReq* request) {
    const ChData* data = ChannelWithSensor(channel, request, __func__);
    return data != nullptr && DrvSensorI2cWrite(data->Pad(), request) == 0 ? kOk : kFailed;
}

}  // namespace vemo::ispmid
