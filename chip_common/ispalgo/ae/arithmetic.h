// The units of auto-exposure, and arithmetic that stays defined whatever a tuning file, a user or a sensor supplies.
#pragma once

#include <algorithm>

#include "base/math.h"

namespace vemo::ae {

inline constexpr u32 kUnity = 1024;  // of gains, ratios and weights
inline constexpr u32 kUnityBits = 10;
inline constexpr s32 kStop = 16384;
inline constexpr u32 kPerMille = 1000;
inline constexpr u32 kFeedbackUnity = 10000;

inline constexpr u32 kMinLuma = 10;
inline constexpr u32 kGrayLuma = 470;  // 18 % grey
inline constexpr u32 kMaxLuma = 2550;
inline constexpr u32 kIrTargetLuma = 1800;  // for the brightest infrared pixels

inline constexpr u32 kMinFNumber = 10;
inline constexpr u32 kMaxFNumber = 220;

// A divisor of 0 counts as 1.
inline u64 WideQuotient(u64 dividend, u64 divisor) {
    return DivU64(dividend, std::max<u64>(divisor, 1));
}

inline u32 Quotient(u64 dividend, u64 divisor) {
    return Saturate<u32>(WideQuotient(dividend, divisor));
}

inline u32 RoundedQuotient(u64 dividend, u64 divisor) {
    return Quotient(dividend + (divisor >> 1), divisor);
}

// Like std::clamp, but a table or a user may give the bounds the wrong way round; the upper one then wins.
template <class T>
constexpr T Bound(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    return std::min(std::max(value, low), high);
}

// `weight` 1024ths of the way from one value to the other, rounded.
constexpr u32 Blend(u32 from, u32 to, u32 weight) {
    return (from * (kUnity - weight) + kUnity / 2 + to * weight) >> kUnityBits;
}

constexpr u32 Amplify(u32 value, u32 gain) {
    return Saturate<u32>(u64{value} * gain >> kUnityBits);
}

// The luminances that a target may be moved to.
struct LumaRange {
    u32 lower;
    u32 upper;

    constexpr bool Contains(u32 luma) const { return luma >= lower && luma <= upper; }
    constexpr u32 Limit(u32 luma) const { return Bound(luma, lower, upper); }
};

constexpr LumaRange RangeAround(u32 luma, s32 below, s32 above) {
    return {Saturate<u32>(std::max<s64>(s64{luma} - below, kMinLuma)),
            Saturate<u32>(std::min<s64>(s64{luma} + above, kMaxLuma))};
}

}  // namespace vemo::ae
