// Small integer helpers, and the two's-complement forms that register fields use.
#pragma once

#include <vemo/types.h>

namespace vemo::tuning {

// Orders two numbers for a sort: -1, 0 or 1.
constexpr s32 compare(const s32* a, const s32* b) {
    return (*a > *b) - (*a < *b);
}

// base to the power of n, wrapping at 32 bits.
constexpr u32 _exp(u32 base, u32 n) {
    u32 power = 1;
    for (; n != 0; n >>= 1, base *= base) {
        if (n & 1) {
            power *= base;
        }
    }
    return power;
}

// value / 2^n for n >= 1, halves rounded away from zero.
constexpr s64 roundRSl(s64 value, u32 n) {
    const s64 half = s64{1} << (n - 1);
    return value >= 0 ? (value + half) >> n : -((half - value) >> n);
}

namespace detail {

constexpr s32 FromField(u32 field, u32 signBit) {
    return static_cast<s32>(field & signBit ? field | ~(signBit - 1) : field);
}

constexpr u32 ToField(s32 value, u32 signBit) {
    return value < 0 ? (value & (signBit - 1)) + signBit : value;
}

constexpr u32 SignBitFor(s32 range) {
    return range < 512 ? 0x200 : 0x400;
}

inline constexpr s32 kWidestRange = 1023;
inline constexpr u32 kSignBitOf13 = 0x1000;

}  // namespace detail

// `range` is the largest magnitude that the field must hold: below 512 it has 10 bits, below 1024 it has 11. A larger
// range reads as 0 and is written unchanged.
constexpr s32 TwoComp2Int(u32 field, s32 range) {
    return range > detail::kWidestRange ? 0 : detail::FromField(field, detail::SignBitFor(range));
}

constexpr u32 Int2TwoComp(s32 value, s32 range) {
    return range > detail::kWidestRange ? value : detail::ToField(value, detail::SignBitFor(range));
}

// The same for a field of 13 bits.
constexpr s32 twos_complement_to_inter(u32 field) {
    return detail::FromField(field, detail::kSignBitOf13);
}

constexpr u32 interto_twos_complement(s32 value) {
    return detail::ToField(value, detail::kSignBitOf13);
}

}  // namespace vemo::tuning
