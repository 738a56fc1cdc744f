// Integer clipping, and elementary functions on Q16.16 numbers, for the codec family.
#pragma once

#include <vemo/types.h>

#include <algorithm>

namespace vemo::vcodec {

constexpr s32 iMin(s32 a, s32 b) {
    return std::min(a, b);
}

constexpr s32 iMax(s32 a, s32 b) {
    return std::max(a, b);
}

constexpr u32 uiMin(u32 a, u32 b) {
    return std::min(a, b);
}

constexpr u32 uiMax(u32 a, u32 b) {
    return std::max(a, b);
}

// The most negative value gives itself.
constexpr s32 iAbs(s32 value) {
    return iMax(value, static_cast<s32>(0u - static_cast<u32>(value)));
}

// With crossed limits the 32-bit forms give `high`, whereas the 64-bit forms give `low` unless the value is above
// `high`.
constexpr s32 iClip3(s32 low, s32 high, s32 value) {
    return iMin(iMax(value, low), high);
}

constexpr u32 uClip3(u32 low, u32 high, u32 value) {
    return uiMin(uiMax(value, low), high);
}

constexpr s64 i64Clip3(s64 low, s64 high, s64 value) {
    return value > high ? high : std::max(value, low);
}

constexpr u64 u64Clip3(u64 low, u64 high, u64 value) {
    return value > high ? high : std::max(value, low);
}

constexpr u32 kFixedOne = 1u << 16;

// Four Newton steps: exact to a bit or two from about 0.1 up, coarse below.
u32 fSqrt(u32 x);
// The natural logarithm; the most negative value for 0.
s32 fLog(u32 x);
// Saturates at 0xFFFFFFFF. Exponents beyond about 22 overflow undetected.
u32 fExp(s32 x);
// A power of a base that is not 0 is never 0, but at least the smallest step.
s64 fPow64(u32 base, s32 exponent);
// The exponent is a plain integer here. The reciprocal of 0 is 2^32.
u64 fPow64_int(u32 base, s32 exponent);

}  // namespace vemo::vcodec
