#include "jpe/rc/soft_float.h"

#include "jpe/rc/fw_util.h"

namespace vemo::jpe {
namespace {

constexpr s32 kMantissaBits = FwFloat::kMantissaBits;
constexpr s32 kLongestShift = 31;
// A positive mantissa, read with this many fraction bits, lies in [1, 2).
constexpr s32 kUnitBits = 14;
// The extra bits of a sum, which leave room for its carry.
constexpr s32 kGuardBits = 15;

constexpr s32 kLogFractionBits = 24;
constexpr FwFloat kMinusInfinity{-32768, 32752};

// (ln 2)^k / k! from k = 1 on: the series of 2^f.
constexpr FwFloat kPowerSeries[] = {{22713, -15}, {31487, -17}, {29100, -19}, {20171, -21}, {22370, -24}};

// The mantissa of x, with guard bits, at an exponent that is at least its own.
s32 AlignedTo(s32 exponent, FwFloat x) {
    return x.mantissa << kGuardBits >> std::min(exponent - x.exponent, kLongestShift);
}

// Each squaring of a number in [1, 2) moves the next bit of its logarithm in front of the point.
s32 LogOfMantissa(s16 mantissa) {
    constexpr s32 kFractionBits = kUnitBits + 1;
    constexpr u32 kSquareOfTwoOrMore = 1u << (2 * kFractionBits + 1);
    u32 value = static_cast<u32>(mantissa) << 1;
    s32 logarithm = 0;
    for (s32 weight = 1 << (kLogFractionBits - 1); weight != 0; weight >>= 1) {
        const u32 square = value * value;
        value = square >> kFractionBits;
        if (square >= kSquareOfTwoOrMore) {
            logarithm += weight;
            value >>= 1;
        }
    }
    return logarithm;
}

}  // namespace

s32 FINT(FwFloat x) {
    if (x.exponent >= 0) {
        return x.mantissa << std::min<s32>(x.exponent, kMantissaBits);
    }
    const s32 shift = -x.exponent;
    return shift <= kLongestShift ? (x.mantissa + (1 << (shift - 1))) >> shift : 0;
}

FwFloat FADD(FwFloat x, FwFloat y) {
    const s32 exponent = std::max(x.exponent, y.exponent);
    return FINIT(AlignedTo(exponent, x) + AlignedTo(exponent, y), exponent - kGuardBits);
}

FwFloat FSUB(FwFloat x, FwFloat y) {
    const s32 exponent = std::max(x.exponent, y.exponent);
    return FINIT(AlignedTo(exponent, x) - AlignedTo(exponent, y), exponent - kGuardBits);
}

FwFloat FMUL(FwFloat x, FwFloat y) {
    return FINIT(x.mantissa * y.mantissa, x.exponent + y.exponent);
}

FwFloat FDIV(FwFloat x, FwFloat y) {
    if (y.mantissa == 0) {
        return FINIT(x.mantissa, std::numeric_limits<s16>::max());
    }
    return FINIT((x.mantissa << kMantissaBits) / y.mantissa, x.exponent - kMantissaBits - y.exponent);
}

FwFloat FLOG2(FwFloat x) {
    if (x.mantissa <= 0) {
        return kMinusInfinity;
    }
    const s32 whole = x.exponent + kUnitBits;
    const s32 fraction = LogOfMantissa(x.mantissa);
    if (!std::in_range<s8>(whole)) {
        return FADD(FINIT(whole, 0), FINIT(fraction, -kLogFractionBits));
    }
    return FINIT((whole << kLogFractionBits) + fraction, -kLogFractionBits);
}

FwFloat FPOW2(FwFloat x) {
    if (x.exponent >= 0) {
        return FINIT(1, FINT(x));
    }
    const s32 whole = x.mantissa >> std::min(-x.exponent, kMantissaBits);
    const FwFloat fraction = FSUB(x, FINIT(whole, 0));
    FwFloat sum = FINIT(1, 0);
    FwFloat power = fraction;
    for (const FwFloat coefficient : kPowerSeries) {
        sum = FADD(sum, FMUL(coefficient, power));
        power = FMUL(power, fraction);
    }
    return FINIT(sum.mantissa, sum.exponent + whole);
}

FwFloat FSQRT(FwFloat x) {
    if (x.mantissa <= 0) {
        return FINIT(0, 0);
    }
    // The even power of two that makes x an integer of 30 or 31 bits.
    const s32 length = static_cast<s32>(std::bit_width(static_cast<u32>(x.mantissa)));
    const s32 scale = (kLongestShift - x.exponent - length) & ~1;
    const s32 scaled = FINT({x.mantissa, static_cast<s16>(x.exponent + scale)});
    return FINIT(static_cast<s32>(fw_util_sqrt(static_cast<u32>(scaled))), -scale / 2);
}

FwFloat FABS(FwFloat x) {
    return {static_cast<s16>(fw_util_abs(x.mantissa)), x.exponent};
}

}  // namespace vemo::jpe
