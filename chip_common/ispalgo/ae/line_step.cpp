// The last step of an exposure: a sensor's shutter moves in whole lines, and a gain makes up for the rounding.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// Turns a planned exposure into one that the sensor can carry out. pAE_SetExposure rounds the
// shutter to whole lines, has AbsorbStep put the lost or gained light into one of the gains, and
// falls back to the planned shutter if the ISP gain leaves its range. It then writes the values
// back over the plan and brings the APEX values in line with them. With infrared correction
// enabled it also paces when the feedback may act, a state kept in the context across calls.
constexpr u32 kNsPerUs = 1000;

struct LineShutter {
    u32 shutterUs;  // rounded up, so that the sensor driver arrives at the same number of lines
    // The planned shutter time over the real one, in units of kUnity; above one if the rounding
    // cost light.
    u32 stepGain;
};

LineShutter RoundToLines(u32 shutterUs, u32 lineNs) {
    const auto wholeLinesNs = [=](u32 us) { return WideQuotient(u64{us} * kNsPerUs, lineNs) * lineNs; };
    // With lines of 14800 ns, 100 us holds 6 lines or 88800 ns, which is stored as 89 us; 88 us
    // would hold only 5 lines. The step gain is then 100000 / 88800, about 1.126x.
    const u32 roundedUs = std::max(Quotient(wholeLinesNs(shutterUs) + kNsPerUs - 1, kNsPerUs), 1u);
    // A shutter shorter than one line counts as a full line, so the step gain drops below one: 10
    // us on a 14800 ns line gives about 0.68x.
    const u64 realNs = std::max<u64>(wholeLinesNs(roundedUs), lineNs);
    return {roundedUs, Quotient(u64{shutterUs} * kNsPerUs * kUnity, realNs)};
}

// What one gain must be for the two to make `totalGain`.
u32 OtherGain(u32 totalGain, u32 gain) {
    // Half the divisor is added to round to the nearest: a total of 6x with a gain of 4x leaves
    // 1.5x. A gain below one is treated as one, which also rules out a division by zero.
    return Quotient(u64{totalGain} * kUnity + gain / 2, std::max(gain, kUnity));
}

u32 WithInfraredFeedback(AeContext* ae, u32 ispGain) {
    return TakesInfraredStep(ae) ? AE_CalNewDGainWithIR(ae, ispGain) : ispGain;
}

AeExposureValues AbsorbStep(AeContext* ae, const AeExposure& exposure, u32 shutterUs, u32 totalGain, u32 steppedGain) {
    AeExposureValues values{shutterUs, exposure.values.sensorGain};
    // If the sensor gain may take the step, the ISP gain is first worked out without it and the
    // sensor gain gets the rest. With a shared gain the step goes to the ISP gain instead.
    if (ae->sensorGainTakesStep && ae->input->hdrKind != AE_HDR_SHARED_GAIN) {
        values.ispGain = std::max(Quotient(u64{totalGain} * kUnity, std::max(values.sensorGain, kUnity)), kUnity);
        values.sensorGain = OtherGain(steppedGain, values.ispGain);
    } else {
        values.ispGain = OtherGain(steppedGain, values.sensorGain);
    }
    values.ispGain = WithInfraredFeedback(ae, values.ispGain);

    const Range range = SensorGainRange(exposure);
    const u32 sensorGain = Bound(values.sensorGain, range.min, range.max);
    if (sensorGain != values.sensorGain || ae->oneShotFlicker.requested) {
        values.sensorGain = sensorGain;
        // Once the sensor gain has been cut to its range, the ISP gain must be worked out again,
        // or the two would no longer make steppedGain.
        values.ispGain = OtherGain(steppedGain, sensorGain);
    }
    return values;
}

// An infrared step is due on every third call.
void PaceInfraredSteps(AeContext* ae, u32 totalGain) {
    RgbIrState& ir = ae->rgbIr;
    // From a count of 0, the first call raises it to 1, the second marks the step as due, and the
    // third carries it out and starts over.
    if (ir.stepDue) {
        ir.previousFeedback = ir.feedback;
        ir.stepDue = false;
        ir.stepCount = 0;
        ae->longTrack.next.dsv = GAIN2SVXBASE(totalGain) - ae->longTrack.next.ssv;
    } else if (ir.stepCount % 2 != 0) {
        ir.stepDue = true;
    } else {
        ++ir.stepCount;
    }
}

}  // namespace

u32 AE_CalNewDGainWithIR(AeContext* ae, u32 ispGain) {
    const AeExposure& exposure = ae->longTrack.exposure;
    const u64 scaledGain = u64{ispGain} * kFeedbackUnity;
    const u32 wanted = Quotient(scaledGain, ae->rgbIr.feedback);
    const u32 gain = Bound(wanted, exposure.user.minIspGain, exposure.sensor.maxIspGain);
    if (gain != wanted) {
        // When the gain hits a limit, the feedback is set to what was really applied. At half of
        // kFeedbackUnity a gain of 4x asks for 8x; if 6x is the highest, the feedback becomes 4/6
        // of unity. A later call therefore starts from the corrected value.
        ae->rgbIr.feedback = Saturate<u16>(Quotient(scaledGain, gain));
    }
    return gain;
}

s32 pAE_SetExposure(AeContext* ae, AeApex* apex, AeExposure* exposure) {
    // Copied because exposure->values is overwritten below, while the fallback and the comparison
    // of shutters still need the plan.
    const AeExposureValues planned = exposure->values;
    const u32 plannedGain = Amplify(planned.sensorGain, planned.ispGain);
    // RoundToLines divides by the line time, so zero must not get through.
    const u32 lineNs = std::max(exposure->sensor.lineNs, 1u);
    const u32 maxIspGain = exposure->sensor.maxIspGain;
    AE_TRACE(ae, AE_TRACE_EXPOSURE,
             "[%27s] Start : (AV/TV/SSV/DSV) = (%6u/%6u/%6u/%6u), FNx10/Shutter/AGain/DGain = (%4u/%6u/%6u/%6u)\n",
             apex->av, apex->tv, apex->ssv, apex->dsv, exposure->fNumber, planned.shutterUs, planned.sensorGain,
             planned.ispGain);
    AE_TRACE(ae, AE_TRACE_SPLIT, "[%20s][%4d] ST/TG/AG - TBL : APEX = (%5u/%6u/%6u) : (%5u/%6u/%6u)\n", __LINE__,
             planned.shutterUs, plannedGain, planned.sensorGain, TV2USEC(apex->tv), SV2GAIN(apex->Sv()),
             SV2GAIN(apex->ssv));

    const auto [shutterUs, stepGain] = RoundToLines(planned.shutterUs, lineNs);
    const u32 steppedGain = RoundedQuotient(u64{plannedGain} * stepGain, kUnity);
    AeExposureValues values = AbsorbStep(ae, *exposure, shutterUs, plannedGain, steppedGain);
    // If the ISP cannot make up for the rounding, the sensor is left to do its own.
    if (values.ispGain < kUnity || values.ispGain > maxIspGain) {
        AE_TRACE(ae, AE_TRACE_SPLIT,
                 "[%20s][%4d] DG(> %4dx or < 1x):%6u, AG:%6u, StepNS:%6u, TempST:%6u, ST:%6u, TempTG:%6u, TG:%6u, "
                 "StepGain:%6u\n",
                 __LINE__, maxIspGain / kUnity, values.ispGain, values.sensorGain, lineNs, shutterUs, planned.shutterUs,
                 steppedGain, plannedGain, stepGain);
        // Uses the planned gain without the step, since the planned shutter is put back along with
        // it.
        values.ispGain = WithInfraredFeedback(ae, Bound(OtherGain(plannedGain, values.sensorGain), kUnity, maxIspGain));
        values.shutterUs = planned.shutterUs;
    }

    exposure->values = values;
    exposure->stepGain = stepGain;
    exposure->totalGain = Amplify(values.sensorGain, values.ispGain);
    // An unchanged shutter keeps its planned tv, which spares it the rounding of a conversion
    // there and back.
    if (values.shutterUs != planned.shutterUs) {
        apex->tv = USEC2TVXBASE(values.shutterUs);
    }
    SetSpeedValues(*apex, values.sensorGain, exposure->totalGain);
    apex->bv = apex->Brightness();
    if (ae->settings.rgbIr.enable) {
        PaceInfraredSteps(ae, exposure->totalGain);
    }

    AE_TRACE(ae, AE_TRACE_EXPOSURE,
             "[%27s]  End  : (AV/TV/SSV/DSV) = (%6u/%6u/%6u/%6u), FNx10/Shutter/AGain/DGain = (%4u/%6u/%6u/%6u)\n",
             apex->av, apex->tv, apex->ssv, apex->dsv, exposure->fNumber, values.shutterUs, values.sensorGain,
             values.ispGain);
    AE_TRACE(ae, AE_TRACE_SPLIT, "[%20s][%4d] Sensor Gain = %6u, ISP Gain = %6u, Sensor Shutter = %6u\n\n", __LINE__,
             values.sensorGain, values.ispGain, values.shutterUs);
    return 0;
}

}  // namespace vemo::ae
