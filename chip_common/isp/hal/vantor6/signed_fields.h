// Signed values in register fields. Tuning data gives them as sign and magnitude; the hardware wants two's complement.
#pragma once

#include <vemo/types.h>

namespace vemo::isp {

enum class SignedForm { Plain, SignMagnitude };

// `bits` is the width of a value in sign and magnitude, `width` that of the field.
constexpr u32 int_to_twos_complement(s32 value, SignedForm form, u32 bits, u32 width) {
    const s32 signBit = 1 << (bits - 1);
    if (form == SignedForm::SignMagnitude && value > signBit) {
        value = signBit - value;
    }
    const u32 fieldSign = 1u << (width - 1);
    return value >= 0 ? value : fieldSign + (value & (fieldSign - 1));
}

constexpr s32 twos_complement_to_int(u32 raw, SignedForm form, u32 bits, u32 width) {
    const s32 value = static_cast<s32>(raw << (32 - width)) >> (32 - width);
    return form == SignedForm::SignMagnitude && value < 0 ? (1 << (bits - 1)) - value : value;
}

}  // namespace vemo::isp
