// The arithmetic of the colour matrices. Rows are outputs and columns inputs; YCbCr is ordered (Cr, Y, Cb).
#pragma once

#include <vemo/types.h>

#include <array>

namespace vemo::disp {

constexpr s16 kMatrixOne = 1024;
constexpr u8 kGainOne = 128;

using ColorMatrix = std::array<std::array<s16, 3>, 3>;

constexpr ColorMatrix kIdentityMatrix{{{kMatrixOne, 0, 0}, {0, kMatrixOne, 0}, {0, 0, kMatrixOne}}};
constexpr ColorMatrix tByPassYuv2rgb = kIdentityMatrix;
constexpr ColorMatrix tVideoColorCorrectionMatrix = kIdentityMatrix;
// ITU-R BT.709 and BT.601, limited range.
constexpr ColorMatrix tHDTVYuv2rgb{{{1836, 1192, 0}, {-547, 1192, -218}, {0, 1192, 2166}}};
constexpr ColorMatrix tSDTVYuv2rgb{{{1634, 1192, 0}, {-833, 1192, -400}, {0, 1192, 2066}}};

struct Rgb {
    u8 red;
    u8 green;
    u8 blue;
};

// A hue counts whole degrees, with no rotation in the middle of its range.
enum class HueRange { Steps101, Steps257 };

// Of the angle that `hue` stands for, in units of 1/1024. A hue beyond its range counts as the last step.
s16 sine(u32 hue, HueRange range);
s16 cosine(u32 hue, HueRange range);

struct Chroma {
    u8 hue = 50;
    u8 saturation = kGainOne;
    u8 cbGain = kGainOne;
    u8 crGain = kGainOne;
};

ColorMatrix _HalDispColorArrayMultiply(const ColorMatrix& left, const ColorMatrix& right);
ColorMatrix SaturationHueMatrix(const Chroma& chroma, HueRange range);
ColorMatrix ContrastMatrix(Rgb gain, u8 contrast);

// The hardware and the PQ bin hold coefficients as a 12-bit magnitude and a sign.
u16 ToSignMagnitude(s16 coefficient);
s16 FromSignMagnitude(u16 word);

}  // namespace vemo::disp
