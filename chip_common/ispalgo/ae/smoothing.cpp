// Decides how far one frame moves the exposure towards the target.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

// A speed is a fraction of kUnity. The floor applies after interpolation, so a curve that reads 0
// or less still yields a positive speed.
constexpr s32 kMinSpeed = 10;

// A short shutter moves in coarse steps, so a small correction would be rounded away.
constexpr u32 kCoarseShutterUs = 390;
// Both floors are in luminance units and serve pAE_CalSmoothExpo; the infrared step uses a floor
// of 1 instead.
constexpr u32 kMinFineStep = 3;
constexpr u32 kMinCoarseStep = 12;

// The curve's two middle points follow the target.
u16 SpeedTowards(AeContext* ae, u32 target) {
    // This is a reference into the shared settings, so the stored x[1] and x[2] end up holding the
    // last target passed in, not the tuned inputs.
    InterpLut& curve = ae->settings.speed;
    curve.x[1] = curve.x[2] = target;
    return Saturate<u16>(std::max(tuning::Interp_LUT(curve, ae->scene.luma), kMinSpeed));
}

// Uses the speed already stored in the convergence state, so SpeedTowards must have run for this
// frame. The product is left unshifted because one caller truncates it and the other rounds it.
u32 BandTimesSpeed(const AeContext* ae) {
    return u32{std::max(ae->settings.convergeIn, ae->settings.convergeOut)} * ae->convergence.speed;
}

// Takes the rounded share of the error, but at least minStep, and no more than the error itself
// when that is smaller. With speed at kUnity / 8 and minStep 12, an error of 100 gives 13, an
// error of 40 gives 12 instead of 5, and an error of 8 gives 8, which lands on the target.
s32 LumaStep(s32 error, u16 speed, s32 minStep) {
    const s32 step = (s64{speed} * error + kUnity / 2) >> kUnityBits;
    return Abs(step) >= minStep ? step : Bound(error, -minStep, minStep);
}

// Near black the luminance says little, so the step is measured against a floor.
void SetExposureChange(AeContext* ae, s32 step) {
    const u32 from = std::max(ae->scene.luma, kMinLuma);
    // The sum is unsigned; reading it as s32 turns a step larger than the starting luminance into
    // a negative number, which becomes 0.
    const u32 to = std::max<s32>(from + step, 0);
    ae->convergence.exposureRatio = to * kUnity / from;
    ae->convergence.evChange = Log2Of(to) - Log2Of(from);
}

// By how much the exposure may grow before the infrared clips, 10000 = 1.
u32 InfraredHeadroom(const AeContext* ae) {
    const RgbIrState& ir = ae->rgbIr;
    // The larger quotient wins, so meeting either limit is enough. With top 100, visibleTop 50 and
    // maxLumaWithIr 300, the first one gives 20000, a doubling.
    return std::max(Quotient(kFeedbackUnity * ae->settings.rgbIr.maxLumaWithIr, ir.top + ir.visibleTop),
                    Quotient(kFeedbackUnity * kIrTargetLuma, ir.top));
}

}  // namespace

s32 pAE_CalSmoothExpo(AeContext* ae) {
    Convergence& state = ae->convergence;
    const u32 luma = ae->scene.luma;
    const u32 target = std::min(ae->target.compensated, kMaxLuma);
    // Must precede BandTimesSpeed, which reads state.speed.
    state.speed = SpeedTowards(ae, target);

    const bool isCoarse = ae->longTrack.exposure.values.shutterUs <= kCoarseShutterUs;
    const s32 minStep = std::max(BandTimesSpeed(ae) >> kUnityBits, isCoarse ? kMinCoarseStep : kMinFineStep);
    // The unsigned difference wraps and comes back signed: target 300 and luma 400 give -100.
    const s32 error = target - luma;
    const s32 step = LumaStep(error, state.speed, minStep);
    state.smoothedTarget = luma + step;
    SetExposureChange(ae, step);
    AE_TRACE_PLAN(ae,
                  "[%20s][%4d] NewTarget/Target/CurY = %4u, %4u, %4u, RatioDiff = %4d (%6d), Diff = %4d (%4d), "
                  "Min = %4d, Ratio = %4hu\n",
                  state.smoothedTarget, target, luma, step, state.evChange, error, state.exposureRatio, minStep,
                  state.speed);
    return 0;
}

s32 AE_CalRGBIRTargetwithSmooth(AeContext* ae) {
    AE_TRACE(ae, AE_TRACE_EXPOSURE,
             "\n======================================== [%27s] - Start ========================================\n");
    Convergence& state = ae->convergence;
    RgbIrState& ir = ae->rgbIr;
    const AeRgbIrParam& param = ae->settings.rgbIr;
    const u32 luma = ae->scene.luma;
    // Only the ratios use this substitute for a black frame; the error and the step start from the
    // real luminance.
    const u32 litLuma = std::max(luma, 1u);
    const u32 target = std::min(ae->target.compensated, kMaxLuma);

    const u32 wantedChange = kFeedbackUnity * target / litLuma;
    const u32 headroom = InfraredHeadroom(ae);
    // Dividing by the previous feedback undoes the reduction already in force. With luma 200,
    // target 400, previous feedback 8000 and headroom 15000, wantedChange is 20000, which becomes
    // 25000 here and is then cut to 15000.
    const u32 allowedChange = std::min(Quotient(u64{wantedChange} * kFeedbackUnity, ir.previousFeedback), headroom);
    const u32 allowedShare = Quotient(u64{allowedChange} * kFeedbackUnity, wantedChange);
    // Continuing that example, the share is 7500 and the feedback 6000. The bounds are applied
    // last, so minFeedbackRatio takes precedence over the headroom.
    const u32 feedback = Bound(Quotient(u64{ir.previousFeedback} * allowedShare, kFeedbackUnity),
                               param.minFeedbackRatio, kFeedbackUnity);
    AE_TRACE(ae, AE_TRACE_EXPOSURE,
             "[%27s] RatioToIRMax = %5u, VriationRatio (Ori/IR_Consider) = (%5u / %5u)\n"
             " %27s  FeedBakckRatio (Pre/Cur) = (%5hu / %5hu)\n",
             headroom, wantedChange, allowedChange, "", ir.previousFeedback, static_cast<u16>(feedback));

    const u32 change = Quotient(u64{feedback} * wantedChange, ir.previousFeedback);
    // In the example change is 15000, so the infrared target is 300 rather than 400.
    const u32 irTarget = Saturate<u16>(Quotient(u64{change} * litLuma, kFeedbackUnity));
    // Capping at kUnity keeps the scaled step from overshooting irTarget.
    state.speed = std::min<u32>(SpeedTowards(ae, irTarget), kUnity);
    // At least 1, so a nonzero error still moves the luminance when its scaled share rounds to 0.
    const s32 minStep = std::max((BandTimesSpeed(ae) + kUnity / 2) >> kUnityBits, 1u);
    const s32 error = irTarget - luma;
    const s32 step = LumaStep(error, state.speed, minStep);
    const u32 nextLuma = luma + step;

    // The frame covers only part of the way, so the feedback is scaled to match: 6000 with
    // nextLuma 225 and irTarget 300 gives 4500.
    const u32 scaledFeedback = Bound(Quotient(feedback * nextLuma, irTarget), 1, kFeedbackUnity);
    ir.feedback = std::max<u32>(scaledFeedback, param.minFeedbackRatio);
    SetExposureChange(ae, step);
    AE_TRACE(ae, AE_TRACE_EXPOSURE,
             "[%27s] RGBIR enable = %4d, IR_Total_Max_Limit = %4hu, minFeedBackRatio = %4hu\n"
             " %27s  IR AvgY = %4hu, IR MaxY = %4hu, IR Top = %4hu, Y Top = %4hu\n"
             " %27s  RatioToIRMax = %5u, VriationRatio (Ori/IR_Consider) = (%5u / %5u)\n"
             " %27s  FeedBakckRatio (Pre/Cur) = (%5hu / %5hu)\n"
             " %27s  TargetYx10 (New/Cur/CurY/PreY/IR Consider)= (%4u / %4u / %4u / %4u / %4u)\n"
             " %27s  RatioDiff = %4d (%6d), Diff = %4d, Min = %4d, Ratio = %4hu\n",
             param.enable, param.maxLumaWithIr, param.minFeedbackRatio, "", ir.mean, ae->scene.irHistogram.topLevel,
             ir.top, ir.visibleTop, "", headroom, wantedChange, change, "", ir.previousFeedback, ir.feedback, "",
             nextLuma, target, luma, state.smoothedTarget, irTarget, "", step, state.evChange, error, minStep,
             state.speed);
    // Stored after the trace, which still prints the previous frame's value as PreY.
    state.smoothedTarget = nextLuma;
    AE_TRACE(ae, AE_TRACE_EXPOSURE,
             "======================================== [%27s] -  End  ========================================\n");
    return 0;
}

}  // namespace vemo::ae
