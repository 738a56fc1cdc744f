#include "ispalgo/tuning/interpolation.h"

#include <platform/os.h>

#include <algorithm>

#include "base/math.h"

namespace vemo::tuning {
namespace {

constexpr u32 kFractionBits = 10;
constexpr u32 kSubSteps = 16;

template <class Point>
s32 LookUp(u32 count, const Point* outputs, const Point* inputs, s32 x) {
    const u32 last = std::clamp<u32>(count, 1, INTERP_LUT_POINTS) - 1;
    const bool rising = inputs[0] < inputs[last];
    if (rising ? x <= inputs[0] : x >= inputs[0]) {
        return outputs[0];
    }
    if (rising ? x >= inputs[last] : x <= inputs[last]) {
        return outputs[last];
    }
    for (u32 i = 1; i <= last; ++i) {
        const s32 low = inputs[rising ? i - 1 : i];
        const s32 high = inputs[rising ? i : i - 1];
        if (low <= x && x < high) {
            return Interp(inputs[i - 1], inputs[i], outputs[i - 1], outputs[i], x);
        }
    }
    return outputs[0];
}

// `sixteenths` of `span`, up to a half, as a sum of its rounded half, quarter, eighth and sixteenth.
u32 ShareOf(u32 span, u32 sixteenths) {
    u32 share = 0;
    for (u32 shift = 1; shift <= 4; ++shift) {
        if (sixteenths & (kSubSteps >> shift)) {
            share += static_cast<s32>(span + (1u << (shift - 1))) >> shift;
        }
    }
    return share;
}

u32 InterpolateInSubSteps(bool trace, u32 x, u32 x0, u32 x1, u32 y0, u32 y1) {
    const u32 step = (x1 - x0) / kSubSteps;
    const u32 position = step == 0 ? kSubSteps : std::min((x - x0) / step, kSubSteps);
    if (trace) {
        CamOsPrintf("//** pos(%d)\n", position);
    }
    return position <= kSubSteps / 2 ? y0 + ShareOf(y1 - y0, position) : y1 - ShareOf(y1 - y0, kSubSteps - position);
}

}  // namespace

s32 Interp(s32 x0, s32 x1, s32 y0, s32 y1, s32 x) {
    if (x0 == x1 || (x0 < x1 ? x <= x0 : x >= x0)) {
        return y0;
    }
    if (x0 < x1 ? x >= x1 : x <= x1) {
        return y1;
    }
    // Multiplied unsigned, so that a curve with absurd points wraps instead of being undefined.
    const u64 scaledRise = static_cast<u64>(s64{x} - x0) * static_cast<u64>(s64{y1} - y0) << kFractionBits;
    const s64 rise = DivS64(static_cast<s64>(scaledRise), s64{x1} - x0) >> kFractionBits;
    return static_cast<s32>(y0 + rise);
}

s32 Interp_IQ(s32 x0, s32 x1, s32 y0, s32 y1, s32 x) {
    return Interp(x0, x1, y0, y1, x);
}

u64 InterpU64(u64 x0, u64 x1, u64 y0, u64 y1, u64 x) {
    const bool rising = x0 < x1;
    if (x0 == x1 || (rising ? x <= x0 : x >= x0)) {
        return y0;
    }
    if (rising ? x >= x1 : x <= x1) {
        return y1;
    }
    const u64 run = rising ? x - x0 : x0 - x;
    const u64 width = rising ? x1 - x0 : x0 - x1;
    const u64 height = y1 < y0 ? y0 - y1 : y1 - y0;
    const u64 rise = DivU64(run * height << kFractionBits, width) >> kFractionBits;
    return y1 < y0 ? y0 - rise : y0 + rise;
}

s32 Interp_LUT(const InterpLut& table, s32 x) {
    return LookUp(table.count, table.y, table.x, x);
}

s32 Interp_LUT_IQ(const InterpLut& table, s32 x) {
    return Interp_LUT(table, x);
}

s32 Interp_LUT_IQ_P(const InterpLutU16& table, s32 x) {
    return LookUp(table.count, table.y, table.x, x);
}

u32 IQ_para_inter(u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1) {
    u32 y = y1;
    if (enable == 1 && x <= x1 && y0 != y1) {
        y = x < x0 ? y0 : InterpolateInSubSteps(trace == 1, x, x0, x1, y0, y1);
    }
    if (trace == 1) {
        CamOsPrintf("\n//******[%s do: %u](S)******//\n", __func__, enable);
        CamOsPrintf("//** x = %u->%u->%u\n", x0, x, x1);
        CamOsPrintf("//** y = %u->%u->%u\n", y0, y, y1);
        CamOsPrintf("//******[%s](E)******//\n\n", __func__);
    }
    return y;
}

s64 IQ_InterpXBase(u32 x, u32 x0, u32 x1, u32 y0, u32 y1, u32 scale, s32 bias) {
    const u32 position = (x - x0) * scale / (x1 - x0);
    return DivS64((s64{y1} - y0) * position + s64{scale} * y0 + bias, scale);
}

s32 MinMaxNormalization(s32 value, s32 inMin, s32 inMax, s32 outMin, s32 outMax) {
    return (outMax - outMin) * (value - inMin) / (inMax - inMin) + outMin;
}

}  // namespace vemo::tuning
