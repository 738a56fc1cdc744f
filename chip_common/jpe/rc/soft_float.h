// Floating point for a kernel that has none: 15 significant bits, rounded towards minus infinity.
#pragma once

#include <bit>

#include "base/math.h"

namespace vemo::jpe {

// mantissa * 2^exponent. In normal form the mantissa's two top bits differ, or it is 0 with the lowest exponent.
struct FwFloat {
    static constexpr s32 kMantissaBits = 16;

    s16 mantissa;
    s16 exponent;

    constexpr bool operator==(const FwFloat&) const = default;
};

// The normal form of value * 2^exponent.
constexpr FwFloat FINIT(s32 value, s32 exponent) {
    if (value == 0) {
        return {0, std::numeric_limits<s16>::min()};
    }
    const s32 spareSignBits = std::countl_zero(static_cast<u32>(value < 0 ? ~value : value)) - 1;
    return {static_cast<s16>(value << spareSignBits >> FwFloat::kMantissaBits),
            Saturate<s16>(s64{exponent} - spareSignBits + FwFloat::kMantissaBits)};
}

// To the nearest integer, halves upwards. What does not fit comes out between 2^30 and 2^31 in size.
s32 FINT(FwFloat x);

FwFloat FADD(FwFloat x, FwFloat y);
FwFloat FSUB(FwFloat x, FwFloat y);
FwFloat FMUL(FwFloat x, FwFloat y);
// A division by 0 gives a number of the dividend's sign with a huge exponent.
FwFloat FDIV(FwFloat x, FwFloat y);
// A huge negative number unless x is positive.
FwFloat FLOG2(FwFloat x);
FwFloat FPOW2(FwFloat x);
// 0 for a negative x.
FwFloat FSQRT(FwFloat x);
// A negative power of two has no positive mantissa, and stays negative.
FwFloat FABS(FwFloat x);

inline bool FGE(FwFloat x, FwFloat y) {
    return FSUB(x, y).mantissa >= 0;
}

inline bool FGT(FwFloat x, FwFloat y) {
    return FSUB(x, y).mantissa > 0;
}

inline FwFloat FMIN(FwFloat x, FwFloat y) {
    return FGE(x, y) ? y : x;
}

inline FwFloat FMAX(FwFloat x, FwFloat y) {
    return FGT(x, y) ? x : y;
}

inline FwFloat FMINMAX(FwFloat low, FwFloat high, FwFloat value) {
    return FMIN(high, FMAX(low, value));
}

}  // namespace vemo::jpe
