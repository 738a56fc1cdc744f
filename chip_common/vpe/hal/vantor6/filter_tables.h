// The coefficients of the polyphase scaler. This is the one file to replace with the chip's own tables.
//
// Only a few rows of those are known, and not their bit layout. The known rows are kept as they are. All others are
// computed from a Mitchell-Netravali cubic and packed in a way of our own: four taps of 10 bits in two's complement,
// the leftmost in the lowest bits, which add up to 256. Row n is for a position n/64 past the second tap.
#pragma once

#include <array>
#include <initializer_list>

#include "base/math.h"
#include "vpe/hal/coefficients.h"

namespace vemo::vpe {

// The two parameters of the cubic, in twelfths.
struct Cubic {
    s64 blur;
    s64 ringing;
};

constexpr Cubic kSharpCubic{0, 9};
constexpr Cubic kCatmullRom{0, 6};
constexpr Cubic kMitchell{4, 4};
constexpr Cubic kBSpline{12, 0};

struct KnownRow {
    u32 phase;
    CoefficientRow bytes;
};

namespace filter_design {

constexpr s64 kUnitGain = 256;
constexpr u32 kTapBits = 10;
constexpr s64 kPixel = kFilterPhases;

// The weight of a pixel `x` 64ths of a pixel away.
constexpr s64 Weight(Cubic cubic, s64 x) {
    constexpr s64 kOne = 12;
    const auto [b, c] = cubic;
    const std::array<s64, 4> inner{12 * kOne - 9 * b - 6 * c, -18 * kOne + 12 * b + 6 * c, 0, 6 * kOne - 2 * b};
    const std::array<s64, 4> outer{-b - 6 * c, 6 * b + 30 * c, -12 * b - 48 * c, 8 * b + 24 * c};

    s64 sum = 0;
    s64 scale = 1;
    for (const s64 term : x < kPixel ? inner : outer) {
        sum = sum * x + term * scale;
        scale *= kPixel;
    }
    const s64 divisor = 6 * kOne * kPixel * kPixel * kPixel;
    return DivS64(sum * kUnitGain + (sum < 0 ? -divisor : divisor) / 2, divisor);
}

constexpr CoefficientRow Row(Cubic cubic, s64 phase) {
    std::array<s64, 4> taps{Weight(cubic, kPixel + phase), Weight(cubic, phase), Weight(cubic, kPixel - phase),
                            Weight(cubic, 2 * kPixel - phase)};
    // The nearest pixel takes the rounding error, so that a flat area stays flat.
    taps[2 * phase < kPixel ? 1 : 2] += kUnitGain - (taps[0] + taps[1] + taps[2] + taps[3]);

    u64 word = 0;
    for (u32 tap = 0; tap < taps.size(); ++tap) {
        word |= (static_cast<u64>(taps[tap]) & ((1u << kTapBits) - 1)) << (tap * kTapBits);
    }
    CoefficientRow row{};
    for (u8& byte : row) {
        byte = static_cast<u8>(word);
        word >>= 8;
    }
    return row;
}

}  // namespace filter_design

consteval CoefficientSet MakeCoefficientSet(Cubic cubic, std::initializer_list<KnownRow> knownRows) {
    CoefficientSet set{};
    for (u32 phase = 0; phase < kFilterPhases; ++phase) {
        set[phase] = filter_design::Row(cubic, phase);
    }
    for (const KnownRow& row : knownRows) {
        set[row.phase] = row.bytes;
    }
    return set;
}

// For enlarging.
inline constexpr std::array<CoefficientSet, 2> KVR_SRAM1_Main{
    MakeCoefficientSet(kCatmullRom, {{0, {0x08, 0x1F, 0x82, 0xC0, 0x00}}, {32, {0x1C, 0xD3, 0x71, 0x03, 0x82}}}),
    MakeCoefficientSet(kSharpCubic, {{0, {0x30, 0xBB, 0xF2, 0x42, 0x01}}}),
};

// For reducing; the second set is for the stronger reductions.
inline constexpr std::array<CoefficientSet, 2> KVR_SRAM2_Main{
    MakeCoefficientSet(kMitchell, {{0, {0x3A, 0x18, 0xB1, 0x83, 0x80}}}),
    MakeCoefficientSet(kBSpline, {{0, {0x3A, 0xAC, 0x10, 0x84, 0x17}}}),
};

}  // namespace vemo::vpe
