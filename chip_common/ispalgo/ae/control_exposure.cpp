// The requests that fix, limit or read the exposure itself.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// The limits act at once.
AeExposure::UserLimits& ChangeLimits(AeContext* ae) {
    ae->updateRequested = true;
    return ae->longTrack.exposure.user;
}

bool SensorCanDo(const AeExposure::SensorLimits& sensor, u32 sensorGain, u32 shutterUs) {
    return sensorGain >= sensor.minSensorGain && sensorGain <= sensor.maxSensorGain &&
           shutterUs >= sensor.minShutterUs && shutterUs <= sensor.maxShutterUs;
}

ManualExposure MakeManual(u32 fNumber, const AeExposureValues& values) {
    const u32 totalGain = RoundedQuotient(u64{values.sensorGain} * values.ispGain, kUnity);
    return {Saturate<u16>(fNumber), values, ApexOf(fNumber, values.shutterUs, values.sensorGain, totalGain)};
}

ManualExposure Settable(ManualExposure manual, const ExposureTrack& track) {
    manual.values = NearestSettable(track.exposure, manual.values);
    return manual;
}

template <class Exposure>
s32 Report(const Exposure& exposure, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs) {
    *fNumber = exposure.fNumber;
    *sensorGain = exposure.values.sensorGain;
    *ispGain = exposure.values.ispGain;
    *shutterUs = exposure.values.shutterUs;
    return 0;
}

s32 pAE_SetManualExpo(AeContext* ae, u32 fNumber, u32 sensorGain, u32 ispGain, u32 shutterUs) {
    const AeExposure::SensorLimits sensor = ae->longTrack.exposure.SettableRange();
    if (!SensorCanDo(sensor, sensorGain, shutterUs)) {
        CamOsPrintf("[%s] Gain/Shutter Min-Max: %hu/%u, %hu/%u, FN:%hu, SG:%u, DG:%u, US:%u\n", __func__,
                    sensor.minSensorGain, sensor.maxSensorGain, sensor.minShutterUs, sensor.maxShutterUs,
                    static_cast<u16>(fNumber), sensorGain, ispGain, shutterUs);
        return -1;
    }
    ae->pending.manualLong = MakeManual(fNumber, {shutterUs, sensorGain, ispGain});
    ae->hasPending = true;
    return 0;
}

s32 pAE_GetManualExpo(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs) {
    return Report(Settable(ae->pending.manualLong, ae->longTrack), fNumber, sensorGain, ispGain, shutterUs);
}

s32 pAE_SetManualExpoShort(AeContext* ae, u32 fNumber, u32 sensorGain, u32 ispGain, u32 shutterUs) {
    const AeExposure::SensorLimits sensor = ae->shortTrack.exposure.SettableRange();
    if (!SensorCanDo(sensor, sensorGain, shutterUs)) {
        CamOsPrintf("[%s] Short exposure Gain/Shutter Min-Max: %hu/%u, %hu/%u, SG:%u, US:%u\n", __func__,
                    sensor.minSensorGain, sensor.maxSensorGain, sensor.minShutterUs, sensor.maxShutterUs, sensorGain,
                    shutterUs);
        return -1;
    }
    ae->pending.manualShort = MakeManual(fNumber, {shutterUs, sensorGain, ispGain});
    ae->hasPending = true;
    return 0;
}

s32 pAE_GetManualExpoShort(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs) {
    return Report(Settable(ae->pending.manualShort, ae->shortTrack), fNumber, sensorGain, ispGain, shutterUs);
}

s32 pAE_Pause(AeContext* ae) {
    ae->runState = AE_STATE_PAUSED;
    return 0;
}

s32 pAE_Resume(AeContext* ae) {
    if (ae->runState == AE_STATE_STOPPED) {
        ae->runState = AE_STATE_START;
    } else if (ae->runState == AE_STATE_PAUSED) {
        ae->runState = AE_STATE_RESUMED;
    }
    return 0;
}

s32 pAE_GetSMState(AeContext* ae) {
    return ae->runState;
}

s32 pAE_SetMinMaxShutterUS(AeContext* ae, u32 minUs, u32 maxUs) {
    AeExposure::UserLimits& user = ChangeLimits(ae);
    user.minShutterUs = Saturate<u16>(std::max(minUs, 1u));
    user.maxShutterUs = std::max(maxUs, 1u);
    AE_TRACE_REQUEST(ae, "[%24s] Min/Max:%hu,%u\n", user.minShutterUs, user.maxShutterUs);
    return 0;
}

s32 pAE_GetMinMaxShutterUS(AeContext* ae, u16* minUs, u32* maxUs) {
    *minUs = ae->longTrack.exposure.user.minShutterUs;
    *maxUs = ae->longTrack.exposure.user.maxShutterUs;
    return 0;
}

u16 LimitFNumber(const AeContext* ae, u32 fNumber, const char* caller) {
    const u32 plausible = Bound(fNumber, kMinFNumber, kMaxFNumber);
    VEMO_LOG_IF(plausible != fNumber, "[%s] Aperture limited to %03d, input : %03d\n", caller, plausible, fNumber);
    const AeApexExpoTbl& table = ae->longTrack.table;
    return Bound(plausible, AVXBASE2FNX10(table.darkest.av), AVXBASE2FNX10(table.brightest.av));
}

s32 pAE_SetMinMaxAperture(AeContext* ae, u32 brightEnd, u32 darkEnd) {
    AeExposure::UserLimits& user = ChangeLimits(ae);
    user.brightEndFNumber = LimitFNumber(ae, brightEnd, __func__);
    user.darkEndFNumber = LimitFNumber(ae, darkEnd, __func__);
    AE_TRACE_REQUEST(ae, "[%24s] Aperture Min/Max : %u / %u\n", user.brightEndFNumber, user.darkEndFNumber);
    return 0;
}

s32 pAE_GetMinMaxAperture(AeContext* ae, u16* brightEnd, u16* darkEnd) {
    *brightEnd = ae->longTrack.exposure.user.brightEndFNumber;
    *darkEnd = ae->longTrack.exposure.user.darkEndFNumber;
    AE_TRACE_REQUEST(ae, "[%24s] Aperture Min/Max : %u / %u\n", *brightEnd, *darkEnd);
    return 0;
}

// `aboveHardware` takes the caller and the hardware's limit.
u32 LimitGain(u32 gain, u32 hardwareMax, const char* aboveHardware, const char* caller) {
    VEMO_LOG_IF(gain < kUnity, "[%s] gain limited to %04d, input : %06d\n", caller, kUnity, gain);
    VEMO_LOG_IF(gain > hardwareMax, aboveHardware, caller, hardwareMax);
    return Bound(gain, kUnity, hardwareMax);
}

s32 pAE_SetMaxGains(AeContext* ae, u32 ispGain, u32 sensorGain) {
    const AeExposure::SensorLimits& sensor = ae->longTrack.exposure.sensor;
    AeExposure::UserLimits& user = ChangeLimits(ae);
    user.maxIspGain = LimitGain(ispGain, sensor.maxIspGain, "[%s] u4MaxISPGain > HW : %06d\n", __func__);
    user.maxSensorGain = LimitGain(sensorGain, sensor.maxSensorGain, "[%s] u4MaxSensorGain > HW : %06d\n", __func__);
    AE_TRACE_REQUEST(ae, "[%24s] Max ISP/Sensor : %u / %u\n", user.maxIspGain, user.maxSensorGain);
    return 0;
}

s32 pAE_GetMaxGains(AeContext* ae, u32* ispGain, u32* sensorGain) {
    *ispGain = ae->longTrack.exposure.user.maxIspGain;
    *sensorGain = ae->longTrack.exposure.user.maxSensorGain;
    return 0;
}

s32 pAE_SetMinGains(AeContext* ae, u32 ispGain, u32 sensorGain) {
    const AeExposure::SensorLimits& sensor = ae->longTrack.exposure.sensor;
    AeExposure::UserLimits& user = ChangeLimits(ae);
    user.minIspGain = Saturate<u16>(LimitGain(ispGain, sensor.maxIspGain, "[%s] u4MinISPGain > HW : %06d\n", __func__));
    user.minSensorGain =
        Saturate<u16>(LimitGain(sensorGain, sensor.maxSensorGain, "[%s] u4MinSensorGain > HW : %06d\n", __func__));
    AE_TRACE_REQUEST(ae, "[%24s] Min ISP/Sensor : %hu / %hu\n", user.minIspGain, user.minSensorGain);
    return 0;
}

s32 pAE_GetMinGains(AeContext* ae, u16* ispGain, u16* sensorGain) {
    *ispGain = ae->longTrack.exposure.user.minIspGain;
    *sensorGain = ae->longTrack.exposure.user.minSensorGain;
    AE_TRACE_REQUEST(ae, "[%24s] Min ISP/Sensor : %hu / %hu\n", *ispGain, *sensorGain);
    return 0;
}

u32 pAE_GetLumY(AeContext* ae) {
    AE_TRACE_REQUEST(ae, "[%24s] %u\n", ae->scene.luma);
    return ae->scene.luma;
}

u32 pAE_GetAvgY(AeContext* ae) {
    return ae->scene.windows[0].meanLuma;
}

s32 pAE_GetHist(AeContext* ae, u32 bins[AE_HISTOGRAM_BINS]) {
    std::ranges::copy(ae->scene.histogram.bins, bins);
    AE_TRACE_REQUEST(ae, "[%24s] pHist128[0]:%u, pHist128[16]:%u, pHist128[32]:%u, pHist128[64]:%u\n", bins[0],
                     bins[16], bins[32], bins[64]);
    return 0;
}

s32 pAE_GetCurBV(AeContext* ae) {
    return pAE_GetBV(ae);
}

u32 pAE_GetCurLV(AeContext* ae) {
    return pAE_GetLV(ae);
}

s32 pAE_GetCurExpo(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs) {
    Report(ae->longTrack.exposure, fNumber, sensorGain, ispGain, shutterUs);
    AE_TRACE_REQUEST(ae, "[%24s]  Long Exposure - FN:%hu, SG:%u, DG:%u, US:%u\n", *fNumber, *sensorGain, *ispGain,
                     *shutterUs);
    return 0;
}

s32 pAE_GetCurShortExpo(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs) {
    Report(ae->shortTrack.exposure, fNumber, sensorGain, ispGain, shutterUs);
    AE_TRACE_REQUEST(ae, "[%24s] Short Exposure - FN:%hu, SG:%u, DG:%u, US:%u\n", *fNumber, *sensorGain, *ispGain,
                     *shutterUs);
    return 0;
}

}  // namespace

void InstallExposureControls(AeFuncPtr& ops) {
    ops.SetManualExpo = pAE_SetManualExpo;
    ops.GetManualExpo = pAE_GetManualExpo;
    ops.SetManualExpoShort = pAE_SetManualExpoShort;
    ops.GetManualExpoShort = pAE_GetManualExpoShort;
    ops.Pause = pAE_Pause;
    ops.Resume = pAE_Resume;
    ops.GetSMState = pAE_GetSMState;
    ops.SetMinMaxShutterUS = pAE_SetMinMaxShutterUS;
    ops.GetMinMaxShutterUS = pAE_GetMinMaxShutterUS;
    ops.SetMinMaxAperture = pAE_SetMinMaxAperture;
    ops.GetMinMaxAperture = pAE_GetMinMaxAperture;
    ops.SetMaxGains = pAE_SetMaxGains;
    ops.GetMaxGains = pAE_GetMaxGains;
    ops.SetMinGains = pAE_SetMinGains;
    ops.GetMinGains = pAE_GetMinGains;
    ops.SetPlainExpTbl = pAE_SetPlainExpTbl;
    ops.SetPlainShortExpTbl = pAE_SetPlainShortExpTbl;
    ops.GetPlainExpTbl = pAE_GetPlainExpTbl;
    ops.GetPlainShortExpTbl = pAE_GetPlainShortExpTbl;
    ops.GetLumY = pAE_GetLumY;
    ops.GetAvgY = pAE_GetAvgY;
    ops.GetHist = pAE_GetHist;
    ops.GetCurBV = pAE_GetCurBV;
    ops.GetCurLV = pAE_GetCurLV;
    ops.GetCurExpo = pAE_GetCurExpo;
    ops.GetCurShortExpo = pAE_GetCurShortExpo;
}

}  // namespace vemo::ae
