/*
 * Builds the fixed-point matrices for hue, saturation, contrast and gain, and multiplies them
 * together. Coefficients count 1024 as 1.0, while gains, saturation and contrast count 128 as 1.0,
 * so each product is shifted back to the 1024 scale. Angles come from a quarter-wave table that
 * the compiler fills, which sine and cosine unfold by symmetry. There is no state: each result
 * depends on the arguments alone.
 */
#include "disp/hal/color_math.h"

#include <algorithm>

namespace vemo::disp {
namespace {

constexpr int kMatrixShift = 10;
constexpr int kGainShift = 7;
constexpr int kRightAngle = 90;
constexpr u16 kSignBit = 0x1000;
constexpr int kMagnitudeMax = 0x0FFF;
// The hue that turns nothing, in steps of each range.
constexpr u32 kNeutralHue101 = 50;
constexpr u32 kNeutralHue257 = 128;

// 1024 sin(d degrees) for d = 0 to 90, truncated. Computed by the compiler: no floating point reaches the module.
consteval std::array<s16, kRightAngle + 1> MakeQuarterSine() {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kRoundingSlack = 1e-9;  // keeps the exact values at 30 and 90 degrees
    constexpr int kLastPower = 25;
    std::array<s16, kRightAngle + 1> table{};
    for (int degrees = 0; degrees <= kRightAngle; ++degrees) {
        const double angle = degrees * kPi / (2 * kRightAngle);
        double term = angle;
        double sum = angle;
        for (int power = 3; power <= kLastPower; power += 2) {
            // Each Taylor term follows from the one before: the step to power 3 multiplies by
            // -angle² / (3 x 2).
            term *= -angle * angle / (power * (power - 1));
            sum += term;
        }
        table[degrees] = static_cast<s16>(kMatrixOne * sum + kRoundingSlack);
    }
    return table;
}

constexpr auto kQuarterSine = MakeQuarterSine();
// 50 degrees is the furthest that the 101-step hue range turns.
static_assert(kQuarterSine[30] == 512 && kQuarterSine[50] == 784 && kQuarterSine[90] == 1024);

constexpr int Magnitude(int value) {
    return value < 0 ? -value : value;
}

// For -180 to 180 degrees.
s16 SineOfDegrees(int degrees) {
    // Folds the angle about 90 degrees: 120 is 30 from the peak and reads entry 60, while -30
    // reads entry 30 and gives -512.
    const int fromPeak = Magnitude(kRightAngle - Magnitude(degrees));
    const s16 value = kQuarterSine[kRightAngle - fromPeak];
    return degrees < 0 ? static_cast<s16>(-value) : value;
}

int HueDegrees(u32 hue, HueRange range) {
    const u32 centre = range == HueRange::Steps101 ? kNeutralHue101 : kNeutralHue257;
    // Low hues turn positive: in the 101-step range hue 0 is 50 degrees, and 100 or more is -50.
    return static_cast<int>(centre) - static_cast<int>(std::min(hue, 2 * centre));
}

}  // namespace

s16 sine(u32 hue, HueRange range) {
    // The sine, unlike the cosine, stops one short of 1.0.
    return std::clamp<s16>(SineOfDegrees(HueDegrees(hue, range)), 1 - kMatrixOne, kMatrixOne - 1);
}

s16 cosine(u32 hue, HueRange range) {
    return SineOfDegrees(kRightAngle - Magnitude(HueDegrees(hue, range)));
}

ColorMatrix _HalDispColorArrayMultiply(const ColorMatrix& left, const ColorMatrix& right) {
    ColorMatrix product{};
    for (size_t row = 0; row < product.size(); ++row) {
        for (size_t column = 0; column < product.size(); ++column) {
            // Summed unsigned, since the coefficients of a PQ bin can be large enough to wrap.
            u32 sum = 0;
            for (size_t k = 0; k < product.size(); ++k) {
                // One product of two s16 values fits an int, at most 2^30 in size, but three
                // together may not.
                sum += static_cast<u32>(left[row][k] * right[k][column]);
            }
            product[row][column] = static_cast<s16>(static_cast<s32>(sum) >> kMatrixShift);
        }
    }
    return product;
}

ColorMatrix SaturationHueMatrix(const Chroma& chroma, HueRange range) {
    const auto scaled = [&](int trigonometric, u8 gain) {
        // Neutral settings give back the exact table value: 1024 x 128 x 128 >> 14 is 1024. The
        // largest, with 255 twice, is 4064 and fits an s16.
        return static_cast<s16>((trigonometric * chroma.saturation * gain) >> (2 * kGainShift));
    };
    const int sin = sine(chroma.hue, range);
    const int cos = cosine(chroma.hue, range);
    return {{
        {scaled(cos, chroma.crGain), 0, scaled(-sin, chroma.cbGain)},
        {0, kMatrixOne, 0},
        {scaled(sin, chroma.crGain), 0, scaled(cos, chroma.cbGain)},
    }};
}

ColorMatrix ContrastMatrix(Rgb gain, u8 contrast) {
    const auto scaled = [&](u8 channel) {
        // 128 x 128 >> 4 is 1024, so a neutral gain and contrast yield the identity matrix.
        return static_cast<s16>((channel * contrast) >> (2 * kGainShift - kMatrixShift));
    };
    return {{{scaled(gain.red), 0, 0}, {0, scaled(gain.green), 0}, {0, 0, scaled(gain.blue)}}};
}

u16 ToSignMagnitude(s16 coefficient) {
    // Larger magnitudes saturate at 4095 instead of spilling into the sign bit. -547 becomes
    // 0x1223.
    const auto magnitude = static_cast<u16>(std::min(Magnitude(coefficient), kMagnitudeMax));
    return coefficient < 0 ? magnitude | kSignBit : magnitude;
}

s16 FromSignMagnitude(u16 word) {
    return static_cast<s16>((word & kSignBit) != 0 ? -(word & kMagnitudeMax) : word);
}

}  // namespace vemo::disp
