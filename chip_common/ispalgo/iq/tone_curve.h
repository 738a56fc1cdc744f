// The 10-bit tone curves behind brightness, lightness, contrast, defog and adaptive gamma.
#pragma once

#include <vemo/iq_api.h>

#include <span>

namespace vemo::iq {

inline constexpr s32 kToneMax = 1023;
inline constexpr u32 kNeutralLevel = 50;

using ToneCurveView = std::span<const u16, IQ_GAMMA_POINTS>;
using ToneCurveRef = std::span<u16, IQ_GAMMA_POINTS>;

// Each 0..100.
struct ToneLevels {
    u32 brightness = kNeutralLevel;  // scales the input, from 0.5x to 2.5x
    u32 lightness = kNeutralLevel;   // shifts it, by up to +-300
    u32 contrast = kNeutralLevel;    // bends it into an S, or flattens it
};

// Writes the curve that adjusts its input by `levels` and then applies `in`. The two must not overlap.
void LutGen_GAMA_EFFECT(ToneCurveRef out, ToneCurveView in, const ToneLevels& levels);

// Pulls `curve` towards the low or the high curve of `ends`. `position` is IqInputParam's gammaPosition.
void BlendAdaptiveGamma(ToneCurveRef curve, const IqAdaptiveGamma& ends, u32 position);

// The straight line through `curve`, however many points it has.
void FillLinear(std::span<u16> curve);

}  // namespace vemo::iq
