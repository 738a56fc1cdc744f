// Integer helpers. The kernel has no 64-bit division operator, so such divisions go through here.
#pragma once

#include <platform/os.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

namespace vemo {

// These four round towards zero, and the divisor must not be 0.
constexpr u64 DivU64(u64 dividend, u64 divisor) {
    if (std::is_constant_evaluated()) {
        return dividend / divisor;
    }
    return CamOsMathDivU64(dividend, divisor, nullptr);
}

constexpr s64 DivS64(s64 dividend, s64 divisor) {
    if (std::is_constant_evaluated()) {
        return dividend / divisor;
    }
    return CamOsMathDivS64(dividend, divisor, nullptr);
}

constexpr u64 ModU64(u64 dividend, u64 divisor) {
    return dividend - DivU64(dividend, divisor) * divisor;
}

// a * b / divisor, with a product that cannot overflow.
constexpr u64 MulDiv(u32 a, u32 b, u32 divisor) {
    return DivU64(u64{a} * b, divisor);
}

constexpr u32 DivRoundUp(u32 value, u32 divisor) {
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

// The alignment need not be a power of two. AlignUp wraps when the result does not fit.
constexpr u32 AlignUp(u32 value, u32 alignment) {
    return DivRoundUp(value, alignment) * alignment;
}

constexpr u32 AlignDown(u32 value, u32 alignment) {
    return value - value % alignment;
}

constexpr bool IsAligned(u32 value, u32 alignment) {
    return value % alignment == 0;
}

template <typename T>
constexpr T Abs(T value) {
    return value < 0 ? -value : value;
}

template <typename T>
constexpr T AbsDiff(T a, T b) {
    return a > b ? a - b : b - a;
}

// The value of type To that is nearest to `value`.
template <typename To, typename From>
constexpr To Saturate(From value) {
    using Limits = std::numeric_limits<To>;
    if (std::cmp_less(value, Limits::min())) {
        return Limits::min();
    }
    return std::cmp_greater(value, Limits::max()) ? Limits::max() : static_cast<To>(value);
}

// The number behind an enumerator.
template <typename Enum>
requires std::is_enum_v<Enum>
constexpr std::underlying_type_t<Enum> Raw(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

}  // namespace vemo
