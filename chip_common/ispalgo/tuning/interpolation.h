// Integer interpolation between two points and along a curve. Pure functions, for any context.
#pragma once

#include <vemo/interp_lut.h>

namespace vemo::tuning {

struct InterpLutU16 {
    u16 count;
    const u16* y;
    const u16* x;
};

constexpr bool IsValidPointCount(u32 count) {
    return count >= 1 && count <= INTERP_LUT_POINTS;
}

// The line through (x0, y0) and (x1, y1), in either order, held level beyond its ends. It rounds down.
s32 Interp(s32 x0, s32 x1, s32 y0, s32 y1, s32 x);
s32 Interp_IQ(s32 x0, s32 x1, s32 y0, s32 y1, s32 x);

// The same for exposure products. The point with the larger x must not have the smaller y; the product wraps.
u64 InterpU64(u64 x0, u64 x1, u64 y0, u64 y1, u64 x);

// A curve's value at x, held level beyond its ends. A point count outside 1 to 16 counts as the nearest valid one.
s32 Interp_LUT(const InterpLut& table, s32 x);
s32 Interp_LUT_IQ(const InterpLut& table, s32 x);
s32 Interp_LUT_IQ_P(const InterpLutU16& table, s32 x);

// The value between two tuning steps, in sixteenths of the way from x0 to x1; y0 and y1 are taken as signed. It gives
// y1 unless `enable` is 1, and logs its work when `trace` is 1.
u32 IQ_para_inter(u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1);

// Interpolates with the position resolved to 1/scale; `bias` is added ahead of the last division, to round it.
// x1 must differ from x0, and scale from 0.
s64 IQ_InterpXBase(u32 x, u32 x0, u32 x1, u32 y0, u32 y1, u32 scale, s32 bias);

// Maps a value from one range to another, rounding towards zero. inMax must differ from inMin.
s32 MinMaxNormalization(s32 value, s32 inMin, s32 inMax, s32 outMin, s32 outMax);

}  // namespace vemo::tuning
