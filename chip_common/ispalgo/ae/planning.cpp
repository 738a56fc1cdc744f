// Plans the next long exposure, and from it the short one of an HDR sensor.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

// RGB-IR AE only takes a step once the last one has reached the statistics.
void ChooseChange(AeContext* ae) {
    if (!ae->settings.rgbIr.enable) {
        ae->ops.CalSmoothExpo(ae);
    } else if (ae->rgbIr.stepDue) {
        AE_CalRGBIRTargetwithSmooth(ae);
    } else {
        ae->convergence.evChange = 0;
    }
}

// The exposure holds the ISP gain that made up for the last infrared step, and a new step adds all of that gain afresh.
// So it is planned from the rest: this share of the exposure, 10000 = 1.
u32 ShareWithoutInfraredGain(const AeContext* ae) {
    return TakesInfraredStep(ae) ? ae->rgbIr.previousFeedback : kFeedbackUnity;
}

void ChooseTargetEnergy(AeContext* ae) {
    AeExposure& exposure = ae->longTrack.exposure;
    const AePlainExpoTbl& table = ae->longTrack.plainTable;
    const u64 least = table.energies[0];
    const u64 most = table.energies[table.u2NumPoints - 1];
    const u64 energy = WideQuotient(exposure.energy * ShareWithoutInfraredGain(ae), kFeedbackUnity);
    exposure.targetEnergy = Bound(energy * ae->convergence.exposureRatio >> kUnityBits, least, most);
    AE_TRACE_PLAN(ae,
                  "[%20s][%4d] TargetTotalEnergy - (Cur/Pre/DeltaRatio)= (%12llu / %12llu / %5u), "
                  "(Min,Max) = (%12llu,%12llu)\n",
                  exposure.targetEnergy, exposure.energy, ae->convergence.exposureRatio, least, most);
}

// Both splits give whether the next exposure's plain values are out of date.
bool SplitLong(AeContext* ae) {
    ExposureTrack& track = ae->longTrack;
    const auto [brightSide, darkSide, bv] = track.position;
    switch (ae->settings.mode) {
    case AE_MODE_AUTO:
        ae->ops.CalApexAuto2(ae, darkSide, brightSide, &track.next, &track.exposure);
        return ae->ops.FurtherLimitOnAperture(ae);
    case AE_MODE_AV:
        ae->ops.CalApexAV2(ae, darkSide, brightSide, &track.next);
        return true;
    case AE_MODE_SV:
        ae->ops.CalApexSV2(ae, darkSide, brightSide, &track.next);
        return true;
    case AE_MODE_TV:
        ae->ops.CalApexTV(ae, darkSide, brightSide, &track.next);
        return true;
    default:
        track.next = ae->settings.manualLong.apex;
        track.next.bv = track.next.Brightness();
        return true;
    }
}

bool SplitShort(AeContext* ae) {
    ExposureTrack& track = ae->shortTrack;
    const bool sharesGain = ae->input->hdrKind == AE_HDR_SHARED_GAIN;
    switch (ae->settings.mode) {
    case AE_MODE_AUTO:
    case AE_MODE_AV:
        track.next.bv = track.next.Brightness();
        if (sharesGain) {
            AE_CalApexSVforHDRShort(ae, &track.next, &track.exposure);
        }
        return false;
    case AE_MODE_SV:
        AE_CalApexSVforHDRShort(ae, &track.next, &track.exposure);
        return true;
    case AE_MODE_TV:
        AE_CalApexTVforHDRShort(ae, &track.next);
        return true;
    default:
        track.next = ae->settings.manualShort.apex;
        if (sharesGain) {
            track.next.ssv = ae->longTrack.next.ssv;
            track.next.dsv = ae->longTrack.next.dsv;
        }
        track.next.bv = track.next.Brightness();
        return true;
    }
}

// A mode that AE does not know leaves the exposure as the table gave it.
void Finish(AeContext* ae, ExposureTrack& track, bool (*split)(AeContext*), bool mayRemoveBanding) {
    const u32 mode = ae->settings.mode;
    if (mode > AE_MODE_MANUAL) {
        return;
    }
    if (split(ae)) {
        AE_ConvertNextExpoToExpoVal(ae, track.next, &track.exposure);
    }
    ae->ops.LimitMinMax(ae, &track.next, &track.exposure);
    if (mayRemoveBanding && mode != AE_MODE_TV && mode != AE_MODE_MANUAL) {
        ae->ops.DoDeBanding(ae, &track.next, &track.exposure);
    }
}

}  // namespace

u32 HdrRatio(const AeContext* ae) {
    return tuning::Interp_LUT(ae->hdrRatio, Saturate<s32>(ae->longTrack.exposure.totalGain));
}

s32 pAE_CalPvExpo(AeContext* ae) {
    ExposureTrack& track = ae->longTrack;
    Convergence& change = ae->convergence;
    ChooseChange(ae);
    const bool standsStill = change.evChange == 0 || change.exposureRatio == kUnity;
    if (standsStill && !ae->updateRequested && !TakesInfraredStep(ae)) {
        track.next = ae->current;
        return 0;
    }
    // The flicker detector compares frames, so their brightness must stand still.
    if (ae->oneShotFlicker.requested) {
        change.evChange = 0;
        change.exposureRatio = kUnity;
    }
    ae->previous = ae->current;

    const s32 fromBv = ae->current.bv + ISO2SVXBASE(kFeedbackUnity) - ISO2SVXBASE(ShareWithoutInfraredGain(ae));
    const s32 targetBv = Bound(fromBv - change.evChange, track.table.darkest.bv, track.table.brightest.bv);
    AE_TRACE_PLAN(ae, "[%20s][%4d] TargetBV = %7d, BVxBASE = %7d, SmoothedDeltaEv = %6d, EVCompValue = %6d\n", targetBv,
                  ae->current.bv, change.evChange, ae->settings.evValue);
    if (Has(ae, AE_PLAN_BY_ENERGY)) {
        ChooseTargetEnergy(ae);
    }
    ae->ops.CalIntpApex(ae, targetBv);
    Finish(ae, track, SplitLong, true);

    const AeApex& next = track.next;
    const AeExposureValues& values = track.exposure.values;
    AE_TRACE_PLAN(
        ae, "[%20s][%4d] NextExpo :    TVxBASE = %6d,   SSVxBASE = %6d, DSVxBASE = %6d, AVxBASE = %6d, BVxBASE = %6d\n",
        next.tv, next.ssv, next.dsv, next.av, next.bv);
    AE_TRACE_PLAN(ae, "[%20s][%4d] NextExpo : SensorUSec = %6u, SensorGain = %6u,  ISPGain = %6u,   Fnx10 = %4u\n",
                  values.shutterUs, values.sensorGain, values.ispGain, track.exposure.fNumber);
    return 0;
}

s32 pAE_CalPvExpoShort(AeContext* ae) {
    ExposureTrack& track = ae->shortTrack;
    const u32 ratio = HdrRatio(ae);
    const s32 targetBv = ae->longTrack.next.bv + Log2Of(ratio / kUnity);
    ae->ops.CalIntpApexShort(ae, targetBv, WideQuotient(ae->longTrack.exposure.targetEnergy * kUnity, ratio));
    AE_TRACE_PLAN(ae, "[%20s][%4d] TargetBVShort = %6d\n", targetBv);
    Finish(ae, track, SplitShort, !ae->oneShotFlicker.requested);

    const AeApex& next = track.next;
    const AeExposureValues& values = track.exposure.values;
    AE_TRACE_PLAN(
        ae,
        "[%20s][%4d] NextExpoS :    TVxBASE = %6d,   SSVxBASE = %6d, DSVxBASE = %6d, AVxBASE = %6d, BVxBASE = %6d\n",
        next.tv, next.ssv, next.dsv, next.av, next.bv);
    AE_TRACE_PLAN(ae, "[%20s][%4d] NextExpoS : SensorUSec = %6u, SensorGain = %6u,  ISPGain = %6u,   Fnx10 = %4u\n",
                  values.shutterUs, values.sensorGain, values.ispGain, track.exposure.fNumber);
    return 0;
}

}  // namespace vemo::ae
