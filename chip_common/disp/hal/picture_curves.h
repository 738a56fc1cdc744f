// The curves that turn a percentage into a hardware value.
#pragma once

#include <vemo/types.h>

#include <array>

namespace vemo::disp {

constexpr u32 kSharpnessCount = 8;

// The values at 0, 25, 50, 75 and 100 percent.
using Curve = std::array<u16, 5>;

// One of these for each thing that the picture controls move.
template <typename T>
struct PictureControls {
    T hue;
    T saturation;
    T contrast;
    std::array<T, 3> brightness;  // red, green, blue
    std::array<T, kSharpnessCount> sharpness;
};

using PictureCurves = PictureControls<Curve>;
using PictureValues = PictureControls<u16>;

template <size_t kCount, typename T>
constexpr std::array<T, kCount> Repeat(const T& value) {
    std::array<T, kCount> values{};
    values.fill(value);
    return values;
}

constexpr PictureCurves kStartCurves{
    .hue{30, 40, 50, 60, 100},
    .saturation{0, 96, 128, 160, 255},
    .contrast{0, 80, 128, 160, 255},
    .brightness = Repeat<3>(Curve{0, 64, 128, 192, 255}),
    .sharpness = Repeat<kSharpnessCount>(Curve{0, 8, 24, 44, 63}),
};

// Between two points the result is rounded towards the lower one. More than 100 percent counts as 100.
u16 _HalDispPictureIfCalculateNonLInear(const Curve& curve, u32 percent);

// Makes `centre` the value at 50 percent, and puts the points beside it half-way to the ends.
void _HalDispPictureIfUpdateNoneLinearCurveOsd50(Curve& curve, u16 centre);

}  // namespace vemo::disp
