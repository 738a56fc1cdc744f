// The two register spaces that control the IPU.
#pragma once

#include "base/registers.h"

namespace vemo::ipu {

// The IPU's own space lies outside the register bus and is made of 32-bit words.
enum class Width : u8 { Byte, Half, Word };

struct IpuReg {
    u32 offset;
    Width width = Width::Word;
};

u32 Read(IpuReg reg);
void Write(IpuReg reg, u32 value);

// The chip top is on the bus. Several of its settings are single bytes, whose neighbours must not be written back.
constexpr ByteBank kChipTop = ByteBank::Number(0);

constexpr Reg TopReg(u32 bank, u32 index) {
    return Reg::AtOffset(Bank::Number(bank).Address(Reg::AtIndex(index)));
}

constexpr Field<> kDlaPowerDown{TopReg(0x101E, 0x6C)};
constexpr Field<> kPllFine{TopReg(0x1035, 0x60), kLowByte};
constexpr Field<> kPllMiddle{TopReg(0x1035, 0x60), kHighByte};
constexpr Field<> kPllCoarse{TopReg(0x1035, 0x61), kLowByte};
constexpr Field<> kClockGate{TopReg(0x1038, 0x50)};
constexpr Field<> kClockGateLowByte{kClockGate.reg, kLowByte};
constexpr Field<> kBridgeReset{TopReg(0x1530, 0x00), kLowByte};
constexpr Field<> kBridgeMode{TopReg(0x1530, 0x13)};

// What kBridgeMode must hold for the CPU to reach the IPU's space.
constexpr u32 kBridgeOpen = 0x1000;

}  // namespace vemo::ipu
