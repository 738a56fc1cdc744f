// Arithmetic on colour matrices and hue offsets, in the forms that the ISP's registers take.
#pragma once

#include <vemo/iq_api.h>

#include <array>
#include <span>

namespace vemo::iq {

inline constexpr u32 kColors = 3;
inline constexpr u16 kMatrixOne = 1024;

// Row by row, in 13-bit two's complement. A stored 4096 counts as +4.0.
using ColorMatrix = std::array<u16, kColors * kColors>;
using ColorMatrixView = std::span<const u16, kColors * kColors>;
using ColorMatrixRef = std::span<u16, kColors * kColors>;

inline constexpr ColorMatrix kIdentityMatrix = {kMatrixOne, 0, 0, 0, kMatrixOne, 0, 0, 0, kMatrixOne};

// Per colour; 256 is 1.0.
using Saturation = std::array<u32, kColors>;

enum class SaturationMode {
    KeepGrey,    // mixes towards luma, and keeps every row's sum at 1.0
    Transposed,  // weights by the output colour, and leaves the sums as they fall
};

// The stored coefficient at `x` between (x0, y0) and (x1, y1); y1 unless `enable` is 1.
u32 IQ_CCM_inter(u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1);

// The same for hue offsets in sign-magnitude form.
u32 IQ_HSV_hue_inter(u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1);

// a x b, with every row made to sum to 1.0.
ColorMatrix IQ_CCM_multiplier(ColorMatrixView a, ColorMatrixView b);

void IQ_CCM_SaturctionCalc(ColorMatrixRef matrix, Saturation saturation, SaturationMode mode);

// A matrix as users see it, each row with its sum. In the sums, unlike above, a stored 4096 is negative.
using MatrixRows = std::span<IqMatrixRow, kColors>;
void ToRows(ColorMatrixView matrix, MatrixRows rows);
void UpdateSums(MatrixRows rows);

inline constexpr s32 kMaxHue = 64;

// Limits an offset to +-kMaxHue and gives its sign-magnitude form.
u8 EncodeHue(s32 hue);
s32 DecodeHue(u32 stored);

}  // namespace vemo::iq
