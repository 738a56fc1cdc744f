// Moves the gains towards their target, and keeps them still once they are there.
#include "base/math.h"
#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

// Each calculation picks a target, limits it and asks pAWB_isConverged whether the gains are close
// enough. If not, they approach at the set speed; if so, Settle takes a few last steps and then
// leaves them still. Convergence carries the state between frames, so pAWB_CalcGain should run
// once per frame.
constexpr u32 kAtOnce = 100;
constexpr u16 kDirectGainFrames = 1;

// Once near the target, the gains go half of the remaining way a few more times.
constexpr u32 kSettleSpeed = 50;
constexpr u8 kSettleSteps = 3;

u32 Distance(RbGain a, RbGain b) {
    return std::max(AbsDiff(a.r, b.r), AbsDiff(a.b, b.b));
}

// Truncation could stall a rise, so a step that changes nothing becomes one unit: at speed 10,
// 1000 towards 1003 blends to 1000 and goes to 1001.
u32 pAWB_SmoothStep(u32 speed, u32 current, u32 target) {
    const u32 next = pAWB_GetBlendValue(target, speed, current, 100 - speed);
    return next != current ? next : current + Compare(target, current);
}

// The shortcut also keeps 100 - speed from going below zero.
u32 pAWB_GetSmoothBySpeed(u32 speed, u32 current, u32 target) {
    return speed >= kAtOnce ? target : pAWB_SmoothStep(speed, current, target);
}

void Approach(AwbContext* awb, u32 speed, RbGain target, u16 colorTemp) {
    awb->current = {pAWB_GetSmoothBySpeed(speed, awb->current.r, target.r),
                    pAWB_GetSmoothBySpeed(speed, awb->current.b, target.b)};
    awb->colorTemp = pAWB_GetSmoothBySpeed(speed, awb->colorTemp, colorTemp);
}

// A target that moves while the picture's mean colour does not is noise in the choice of light sources.
bool StabilizerHolds(AwbContext* awb, u32 error) {
    const AwbStabilizerParam& param = awb->settings.stabilizer;
    Convergence& state = awb->convergence;
    const u32 sceneChange = Distance(state.grayWorld, state.reference);
    if (sceneChange <= param.gainChange) {
        state.framesSatOut = 0;
        return true;
    }
    // A large error together with a large scene change releases the gains at once.
    if (error > param.outLimit && sceneChange > param.outLimit) {
        return false;
    }
    // Otherwise a frame limit of 150 holds for 150 counted frames and releases on the next.
    return ++state.framesSatOut <= param.frameLimit;
}

bool pAWB_isConverged(AwbContext* awb, RbGain target) {
    const Settings& settings = awb->settings;
    Convergence& state = awb->convergence;
    const u32 error = Distance(awb->current, target);
    // Two thresholds prevent flicker: with 8 in and 20 out, a distance of 15 keeps settled gains
    // settled but does not settle moving ones.
    if (error <= (state.stable ? settings.convergeOut : settings.convergeIn)) {
        state.stable = true;
        state.framesSatOut = 0;
    } else {
        state.stable = state.stable && settings.stabilizer.enable && StabilizerHolds(awb, error);
    }
    return state.stable;
}

void Settle(AwbContext* awb, RbGain target, u16 colorTemp) {
    Convergence& state = awb->convergence;
    if (state.settleFrames > kSettleSteps) {
        return;
    }
    // From 1000 towards 1040 the three steps give 1020, 1030 and 1035. The fourth call records the
    // reference, and later ones return above.
    if (state.settleFrames++ < kSettleSteps) {
        Approach(awb, kSettleSpeed, target, colorTemp);
    } else {
        state.reference = state.grayWorld;
    }
}

RbGain ChooseTarget(AwbContext* awb) {
    // Needed under every algorithm, because the stabilizer compares it.
    awb->convergence.grayWorld = pAWB_GetLightGain_GrayWorld(awb);
    const bool byGrayWorld = awb->settings.algorithm == AWB_ALG_GRAY_WORLD;
    const RbGain wanted = byGrayWorld ? awb->convergence.grayWorld : LightSourceTarget(awb);
    const AwbGainLimits& limits = awb->settings.limits;
    const RbGain target{std::clamp<u32>(wanted.r, limits.minR, limits.maxR),
                        std::clamp<u32>(wanted.b, limits.minB, limits.maxB)};
    std::shift_right(awb->history.begin(), awb->history.end(), 1);
    return awb->history.front() = awb->stages.target = target;
}

}  // namespace

u32 pAWB_GetBlendValue(u32 a, u32 aPercent, u32 b, u32 bPercent) {
    return (a * aPercent + b * bPercent) / 100;
}

void pAWB_CalcGain(AwbContext* awb) {
    const RbGain target = ChooseTarget(awb);
    const u16 colorTemp = pAWB_CalcColorTempByWeight(awb);
    // The check stays on the left so that its state is updated even on a first calculation.
    if (pAWB_isConverged(awb, target) && !awb->firstCalculation) {
        Settle(awb, target, colorTemp);
        return;
    }
    const bool justStarted = static_cast<u16>(awb->frame - awb->firstFrame) < kDirectGainFrames;
    Approach(awb, justStarted ? kAtOnce : awb->settings.convergeSpeed, target, colorTemp);
    // Lets the next settling take its steps and record a new reference.
    awb->convergence.settleFrames = 0;
    awb->firstCalculation = false;
}

}  // namespace vemo::awb
