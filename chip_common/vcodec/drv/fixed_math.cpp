#include "vcodec/fixed_math.h"

#include <bit>
#include <limits>

#include "base/math.h"
#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Khe;

constexpr u32 kFractionBits = 16;
constexpr u64 kOneSquared = u64{kFixedOne} * kFixedOne;
constexpr s64 kOneCubed = kOneSquared * kFixedOne;
constexpr u32 kE = 178'145;               // in Q16.16
constexpr s32 kLogOfSmallest = -726'817;  // ln(2^-16), the logarithm of the smallest step, in Q16.16
constexpr u64 kLn2Q31 = 1'488'522'236;
constexpr s32 kIntMax = std::numeric_limits<s32>::max();
// The line numbers that the division-by-zero messages print, which log readers match on.
constexpr u32 kSquareLine = 267;
constexpr u32 kExpLine = 291;

constexpr u32 Magnitude(s32 value) {
    return static_cast<u32>(iAbs(value));
}

// Of a number that is at least 1.0.
u32 WholeLog2(u32 x) {
    return std::bit_width(x >> kFractionBits) - 1;
}

u64 Reciprocal(u64 x) {
    return x == 0 ? kOneSquared : DivU64(kOneSquared, x);
}

// Keeps a bit more precision than the reciprocal of the rounded square would.
u64 Square(u32 base, bool reciprocal, const char* function) {
    const u64 rst = u64{base} * base;
    if (rst == 0) {
        VEN_ERROR(kLog, "[%s %d] division by zero !!:%s", function, kSquareLine, "rst");
        return reciprocal ? kOneSquared : 0;
    }
    return reciprocal ? DivS64(kOneCubed, static_cast<s64>(rst)) : rst >> kFractionBits;
}

u64 SquareAndMultiply(u64 base, u32 exponent) {
    u64 result = kFixedOne;
    for (; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) {
            result = (result * base) >> kFractionBits;
        }
        base = (base * base) >> kFractionBits;
    }
    return result;
}

// e^f = e^(f/2) / e^(-f/2): the two share the even and the odd terms of one short series, worked in Q24.
u32 ExpOfFraction(u32 fraction) {
    constexpr s64 kOneQ24 = 1 << 24;
    constexpr s64 kSixthQ16 = 10'923;
    constexpr s64 kTenthQ16 = 6'553;

    const s64 f = s64{fraction} << 8;
    const s64 first = f >> 1;
    const s64 second = (f * first) >> 26;
    const s64 third = (f * second * kSixthQ16) >> 40;
    const s64 fourth = (f * third) >> 27;
    const s64 fifth = (f * fourth * kTenthQ16) >> 40;

    const s64 even = kOneQ24 + second + fourth;
    const s64 odd = first + third + fifth;
    return static_cast<u32>(DivS64((even + odd) << kFractionBits, even - odd));
}

}  // namespace

u64 fPow64_int(u32 base, s32 exponent) {
    const u32 count = Magnitude(exponent);
    if (count == 2) {
        return Square(base, exponent < 0, __func__);
    }
    const u64 power = SquareAndMultiply(base, count);
    return exponent < 0 ? Reciprocal(power) : power;
}

u32 fSqrt(u32 x) {
    constexpr u32 kNewtonSteps = 4;
    if (x == 0) {
        return 0;
    }
    u64 root = x >= kFixedOne ? kFixedOne << (WholeLog2(x) / 2) : kFixedOne;
    for (u32 step = 0; step < kNewtonSteps; ++step) {
        root = (root + DivU64(u64{x} << kFractionBits, root)) >> 1;
    }
    return static_cast<u32>(root);
}

s32 fLog(u32 x) {
    if (x == 0) {
        return std::numeric_limits<s32>::min();
    }
    if (x == 1) {
        return kLogOfSmallest;
    }
    const bool belowOne = x < kFixedOne;
    const u32 aboveOne = belowOne ? static_cast<u32>(Reciprocal(x)) : x;
    const u32 whole = WholeLog2(aboveOne);

    // Squaring doubles the logarithm, so each overflow past 2.0 is its next binary digit.
    u64 mantissa = aboveOne >> whole;
    u32 log2 = whole << kFractionBits;
    for (u32 digit = kFixedOne / 2; digit != 0; digit >>= 1) {
        mantissa = (mantissa * mantissa) >> kFractionBits;
        if (mantissa >= 2 * kFixedOne) {
            mantissa >>= 1;
            log2 += digit;
        }
    }
    const auto logarithm = static_cast<s32>((log2 * kLn2Q31) >> 31);
    return belowOne ? -logarithm : logarithm;
}

u32 fExp(s32 x) {
    const u32 magnitude = Magnitude(x);
    const u64 rst = ExpOfFraction(magnitude % kFixedOne) * fPow64_int(kE, static_cast<s32>(magnitude / kFixedOne));
    if (x >= 0) {
        return Saturate<u32>(rst >> kFractionBits);
    }
    if (rst == 0) {
        VEN_ERROR(kLog, "[%s %d] division by zero !!:%s", __func__, kExpLine, "rst");
        VEN_WARN(kLog, "rst(%lld), exponment(%d)", static_cast<s64>(rst), x);
        return 0;
    }
    return Saturate<u32>(static_cast<u64>(DivS64(kOneCubed, static_cast<s64>(rst))));
}

s64 fPow64(u32 base, s32 exponent) {
    if (exponent == 0) {
        return kFixedOne;
    }
    if (base == 0) {
        return 0;
    }
    const s32 whole = exponent / s32{kFixedOne};
    const s32 fraction = exponent % s32{kFixedOne};
    const s32 logarithm = fLog(base);

    s64 product = (s64{iAbs(logarithm)} * iAbs(fraction)) >> kFractionBits;
    if (product > kIntMax) {
        VEN_WARN(kLog, "abs_Y_x_abs_ln_A(%lld), INT_MAX(%u)", product, u32{kIntMax});
        product = kIntMax;
    }
    const bool negative = (logarithm < 0) != (fraction < 0);
    const u32 fractionalPower = fExp(static_cast<s32>(negative ? -product : product));
    const u64 power = (fractionalPower * fPow64_int(base, whole)) >> kFractionBits;
    return static_cast<s64>(std::max<u64>(power, 1));
}

}  // namespace vemo::vcodec
