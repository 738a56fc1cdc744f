// The registers of a colour-matrix unit, which the picture controls and the Kace engine both write.
#pragma once

#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {

constexpr Field<> kMatrixControl{Reg::AtIndex(0), Bits{0, 3}};
constexpr Flag kBrightnessEnable{Reg::AtIndex(0), Bit(8)};
constexpr Reg kFirstCoefficient = Reg::AtIndex(1);  // nine, row by row
constexpr Field<u8> kBrightnessRed{Reg::AtIndex(10), kLowByte};
constexpr Field<u8> kBrightnessGreen{Reg::AtIndex(10), kHighByte};
constexpr Field<u8> kBrightnessBlue{Reg::AtIndex(11), kLowByte};

inline StreamBank ColorUnitRegs(u32 colorId, const Ctx& ctx) {
    return _HalDispOp2GetCmdqAndReg(
        ctx, colorId == 0 ? DeviceAddresses{0x115160, 0x116160} : DeviceAddresses{0x115178, 0x116178});
}

}  // namespace vemo::disp
