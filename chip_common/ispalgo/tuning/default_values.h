// The generators of the tuning table's default column. Each gives an element's value from its row and column, at
// compile time only.
#pragma once

#include <algorithm>
#include <array>

#include "ispalgo/tuning/schema.h"

namespace vemo::tuning::defaults {

constexpr s32 Stops(s32 stops) {
    return stops * 16384;
}

// Along a row: first, first + step, ... up to a ceiling.
constexpr auto Ramp(s32 first, s32 step, s32 ceiling = 0xFFFF) {
    return [=](u32, u32 column) { return std::min(first + step * static_cast<s32>(column), ceiling); };
}

// Down the gain steps, evenly from the first step's value to the last one's.
constexpr auto ByIso(s32 lowestGain, s32 highestGain) {
    return [=](u32 step, u32) {
        return lowestGain + (highestGain - lowestGain) * static_cast<s32>(step) / static_cast<s32>(kIsoSteps - 1);
    };
}

constexpr auto Signed13(std::array<s32, 9> matrix) {
    return [=](u32, u32 column) { return matrix[column] & 0x1FFF; };
}

// 1x, 2x, 4x and so on.
constexpr s32 GainSteps(u32, u32 step) {
    return 1024 << step;
}

constexpr s32 ShadingKelvin(u32 light, u32) {
    constexpr s32 kKelvin[kShadingLights] = {2800, 4000, 6500};
    return kKelvin[light];
}

// The largest number whose square or cube is at most `value`.
constexpr u64 Root(u64 value, u32 degree) {
    u64 root = 0;
    for (u64 bit = 1 << 20; bit != 0; bit >>= 1) {
        const u64 trial = root | bit;
        if (trial * trial * (degree == 3 ? trial : 1) <= value) {
            root = trial;
        }
    }
    return root;
}

// Photon noise grows with the square root of the brightness.
constexpr s32 ShotNoise(u32, u32 level) {
    return Root(1024 * (level + 1), 2);
}

// The sRGB transfer function at 256 knots, to 10 bits. Its exponent 1/2.4 is 1/3 + 1/12.
constexpr s32 SrgbGamma(u32, u32 knot) {
    constexpr u32 kShift = 20;
    constexpr u64 kOne = u64{1} << kShift;
    if (knot == 0) {
        return 0;  // the only knot on the linear toe
    }
    const u64 third = Root((knot * kOne / 255) << 2 * kShift, 3);
    const u64 twelfth = Root(Root(third << kShift, 2) << kShift, 2);
    const u64 encoded = (1055 * (third * twelfth >> kShift) - 55 * kOne) / 1000;
    return (1023 * encoded + kOne / 2) >> kShift;
}

// Rows of F-number x 10, shutter in microseconds, total gain and sensor gain, from the brightest scene to the darkest.
constexpr auto ExposureSteps(s32 shortestUs, s32 longestUs) {
    return [=](u32 row, u32 column) {
        constexpr s32 kAperture = 18;
        constexpr s32 kUnity = 1024;
        const s32 steps[][4] = {
            {kAperture, shortestUs, kUnity, kUnity},
            {kAperture, longestUs, kUnity, kUnity},
            {kAperture, longestUs, 64 * kUnity, 64 * kUnity},
            {kAperture, longestUs, 256 * kUnity, 64 * kUnity},
        };
        return row < std::size(steps) ? steps[row][column] : 0;
    };
}

// Three tables of 32 x 32 below one another: average, centre-weighted and spot. The default window has 16 x 16 blocks,
// which take the top left quarter of a table.
constexpr s32 MeteringWeights(u32 row, u32 column) {
    constexpr s32 kBlocks = 16;
    const s32 across = 2 * static_cast<s32>(column) - (kBlocks - 1);
    const s32 down = 2 * static_cast<s32>(row % 32) - (kBlocks - 1);
    const s32 blocksFromCentre = Root(across * across + down * down, 2) / 2;
    switch (row / 32) {
    case 0:
        return 1;
    case 1:
        return std::max(9 - blocksFromCentre, 1);
    default:
        return blocksFromCentre < 2 ? 16 : 0;
    }
}

// Where grey falls under each light, as R/G and B/G in percent. The areas follow black-body light, and the daylight
// just beside it, as a sensor sees it whose colours peak at 610, 540 and 460 nm and which reads (55, 60) at 5000 K:
//     R/G = 55 exp(3057 K (1/T - 1/5000 K))        B/G = 60 exp(-4634 K (1/T - 1/5000 K))
// The last area takes in whatever is redder than candlelight.
struct LightArea {
    s32 kelvin;
    s32 left;
    s32 right;
    s32 top;
    s32 bottom;
};

inline constexpr LightArea kLightAreas[] = {
    {20000, 23, 47, 134, 105}, {10000, 28, 52, 104, 86}, {7500, 32, 57, 85, 78}, {6500, 35, 60, 79, 67},
    {5000, 42, 67, 66, 53},    {4000, 51, 76, 52, 43},   {3400, 59, 87, 43, 34}, {2800, 72, 105, 34, 23},
    {2300, 92, 134, 24, 15},   {1000, 125, 215, 18, 6},
};

constexpr s32 LightAreaKelvin(u32, u32 area) {
    return kLightAreas[area].kelvin;
}

constexpr s32 LightAreaCorners(u32 area, u32 coordinate) {
    const auto [kelvin, left, right, top, bottom] = kLightAreas[area];
    const s32 corners[] = {left, top, left, bottom, right, bottom, right, top};
    return corners[coordinate];
}

}  // namespace vemo::tuning::defaults
