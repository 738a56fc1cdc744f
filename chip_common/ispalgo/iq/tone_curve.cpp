/*
 * Builds 10-bit tone curves in integer arithmetic. LutGen_GAMA_EFFECT bends a straight ramp for
 * contrast, applies the brightness gain and the lightness offset, and looks the result up in the
 * given curve. Contrast blends the ramp with a steep or a flat curve computed at compile time.
 * BlendAdaptiveGamma works separately and changes a curve in place.
 */
#include "ispalgo/iq/tone_curve.h"

#include <algorithm>
#include <array>

namespace vemo::iq {
namespace {

constexpr s32 kPoints = IQ_GAMMA_POINTS;
constexpr s32 kPointSpacing = 4;
constexpr s32 kToneMiddle = 512;

using ToneCurve = std::array<u16, kPoints>;

// Two quadratic Bezier pieces through 0, kToneMiddle and kToneMax.
constexpr ToneCurve BezierCurve(s32 darkControl, s32 brightControl) {
    constexpr s32 kHalf = kPoints / 2;
    const auto piece = [](s32 from, s32 control, s32 to, s32 done) {
        const s32 left = kHalf - done;
        return (from * left * left + 2 * control * done * left + to * done * done) / (kHalf * kHalf);
    };
    ToneCurve curve{};
    for (s32 i = 0; i < kHalf; ++i) {
        curve[i] = piece(0, darkControl, kToneMiddle, i);
        curve[kHalf + i] = piece(kToneMiddle, brightControl, kToneMax, i);
    }
    // Each piece stops one step before its end, so the top is set explicitly.
    curve.back() = kToneMax;
    return curve;
}

constexpr ToneCurve kSteepCurve = BezierCurve(100, 920);
constexpr ToneCurve kFlatCurve = BezierCurve(400, 640);

// Inside, a level is a weight in 1/64, so that the neutral level is 1.0.
constexpr s32 kWeightOne = 64;
constexpr u32 kWeightShift = 6;

// Level 0 gives 14, 50 gives 64 and 100 gives 114; higher levels are held at 114.
s32 LevelWeight(u32 level) {
    constexpr u32 kBias = kWeightOne - kNeutralLevel;
    constexpr u32 kMaxLevel = 100;
    return std::clamp(level + kBias, kBias, kBias + kMaxLevel);
}

constexpr s32 kPerMille = 1000;

s32 GainPerMille(u32 brightness) {
    constexpr s32 kStepDown = 10;
    constexpr s32 kStepUp = 30;
    const s32 steps = LevelWeight(brightness) - kWeightOne;
    // The slope differs by side: level 100 gives 1000 + 50 * 30 = 2500, level 0 gives 1000 - 50 *
    // 10 = 500.
    return kPerMille + steps * (steps > 0 ? kStepUp : kStepDown);
}

s32 Offset(u32 lightness) {
    constexpr s32 kStep = 6;
    return kStep * (LevelWeight(lightness) - kWeightOne);
}

// Values may repeat only at kToneMax, where there is no room left to rise.
s32 JustAbove(s32 previous) {
    return std::min(previous + 1, kToneMax);
}

// Point `i` of the contrast curve, kept apart from the point before it.
s32 Shape(s32 i, u32 contrast, s32 previous) {
    const s32 ramp = i == kPoints - 1 ? kToneMax : kPointSpacing * i;
    const s32 weight = LevelWeight(contrast);
    if (contrast >= kNeutralLevel) {
        // The two weights add up to 64. At contrast 100 the ramp counts 14/64 and the steep curve
        // 50/64.
        const s32 value = ((2 * kWeightOne - weight) * ramp + (weight - kWeightOne) * kSteepCurve[i]) >> kWeightShift;
        return value == previous ? JustAbove(previous) : value;
    }
    const s32 value = (weight * ramp + (kWeightOne - weight) * kFlatCurve[i]) >> kWeightShift;
    return value <= previous ? JustAbove(previous) : value;
}

}  // namespace

void LutGen_GAMA_EFFECT(ToneCurveRef out, ToneCurveView in, const ToneLevels& levels) {
    const s32 gain = GainPerMille(levels.brightness);
    const s32 offset = Offset(levels.lightness);
    // Starting at -1 lets the first point be 0 without being taken for a repeat.
    s32 shaped = -1;
    s32 previous = -1;
    for (s32 i = 0; i < kPoints; ++i) {
        shaped = Shape(i, levels.contrast, shaped);
        const s32 adjusted = std::clamp(offset + (gain * shaped + kPerMille / 2) / kPerMille, 0, kToneMax);
        // Scales 0..1023 to the nearest index of the input curve, with 1023 landing on its last
        // point.
        const s32 value = std::min<s32>(in[(adjusted * (kPoints - 1) + kToneMax / 2) / kToneMax], kToneMax);
        previous = value <= previous ? JustAbove(previous) : value;
        out[i] = previous;
    }
}

void BlendAdaptiveGamma(ToneCurveRef curve, const IqAdaptiveGamma& ends, u32 position) {
    constexpr s32 kNeutral = 512;
    // Position 1 gives the low curve alone, 513 leaves the curve unchanged and 1025 gives the high
    // curve alone. Position 0 acts like 1, and larger values act like 1025.
    const s32 pull = std::clamp(static_cast<s32>(position) - 1, 0, 2 * kNeutral) - kNeutral;
    const ToneCurveView end = pull < 0 ? ToneCurveView{ends.low} : ToneCurveView{ends.high};
    const u32 share = pull < 0 ? -pull : pull;
    for (s32 i = 0; i < kPoints; ++i) {
        curve[i] = (share * end[i] + (kNeutral - share) * curve[i]) / kNeutral;
    }
}

void FillLinear(std::span<u16> curve) {
    for (size_t i = 0; i < curve.size(); ++i) {
        curve[i] = kPointSpacing * i;
    }
}

}  // namespace vemo::iq
