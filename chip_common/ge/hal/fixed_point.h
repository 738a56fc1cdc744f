// The engine's ratios, slopes and colour steps: two's complement numbers of odd widths.
#pragma once

#include "base/math.h"

namespace vemo::ge {

// The bits besides the sign.
struct FixedFormat {
    u8 integerBits;
    u8 fractionBits;

    constexpr u32 UnusedBits() const { return 31u - integerBits - fractionBits; }
    constexpr u32 Cut(u32 value) const { return value << UnusedBits() >> UnusedBits(); }
    constexpr s32 SignExtend(u32 value) const { return static_cast<s32>(value << UnusedBits()) >> UnusedBits(); }
};

constexpr u8 kFractionBits = 12;
constexpr u32 kFixedOne = 1u << kFractionBits;
constexpr FixedFormat kRatioFormat{5, kFractionBits};
constexpr u32 kPerMille = 1000;

constexpr u32 GE_DivideFixedCore(s16 dividend, s16 divisor, FixedFormat format, u32 perMille) {
    const u32 scaled = static_cast<u32>(Abs<s32>(dividend)) << format.fractionBits;
    const u32 magnitude = Abs<s32>(divisor);
    const u32 quotient =
        perMille == 0 ? scaled / magnitude : static_cast<u32>(MulDiv(scaled, perMille, kPerMille * magnitude));
    return format.Cut((dividend < 0) != (divisor < 0) ? -quotient : quotient);
}

// The quotient, or that many thousandths of it, rounded towards zero. The operands count as signed 16-bit numbers,
// and a divisor of 0 gives 0.
constexpr u32 GE_Divide2Fixed(s32 dividend, s32 divisor, FixedFormat format, u32 perMille = 0) {
    const auto top = static_cast<s16>(dividend);
    const auto bottom = static_cast<s16>(divisor);
    return top == 0 || bottom == 0 ? 0 : GE_DivideFixedCore(top, bottom, format, perMille);
}

}  // namespace vemo::ge
