// The commands of a command-queue engine as they lie in memory, in a ring or in a direct-mode list.
#pragma once

#include <vemo/cmdq.h>

#include <bit>

namespace vemo::cmdq {

enum class Opcode : u8 {
    Nop = 0x00,
    Write = 0x10,
    Wait = 0x20,
    PollEqual = 0x30,
    PollNotEqual = 0xB0,
};

constexpr u16 kAllBits = 0xFFFF;

struct Command {
    // The complement of the mask, or of the trigger bits of a wait. In a write, 0xFFFF means the same as 0x0000.
    u16 ignoredBits;
    u16 value;
    // The opcode in the top byte, above the halved register address.
    u32 operation;

    static constexpr Command Nop() { return Encode(Opcode::Nop, 0, 0, 0); }

    // An empty mask cannot be encoded, since the engine would write the whole register; it becomes a no-op.
    static constexpr Command Write(u32 address, u16 value, u16 mask = kAllBits) {
        return mask != 0 ? Encode(Opcode::Write, address, value, mask) : Nop();
    }

    static constexpr Command Poll(u32 address, u16 value, u16 mask, bool equal) {
        return Encode(equal ? Opcode::PollEqual : Opcode::PollNotEqual, address, value, mask);
    }

    static constexpr Command Wait(u16 triggerBits) { return Encode(Opcode::Wait, 0, 0, triggerBits); }

    static constexpr Command Encode(Opcode opcode, u32 address, u16 value, u16 mask) {
        const u32 operation = static_cast<u32>(opcode) << kOpcodeShift | (address >> 1 & kHalvedAddressMask);
        return {static_cast<u16>(~mask), value, operation};
    }

    constexpr Opcode GetOpcode() const { return static_cast<Opcode>(operation >> kOpcodeShift); }
    constexpr u32 Address() const { return (operation & kAddressFieldMask) * 2; }
    constexpr u16 Mask() const { return static_cast<u16>(~ignoredBits); }
    constexpr u32 OperationHigh() const { return operation >> 16; }
    constexpr u32 OperationLow() const { return operation & kAllBits; }

    static constexpr u32 kOpcodeShift = 24;
    static constexpr u32 kAddressFieldMask = (1u << kOpcodeShift) - 1;
    static constexpr u32 kHalvedAddressMask = kAddressFieldMask >> 1;
};
static_assert(sizeof(Command) == kCmdqCommandBytes);
static_assert(std::endian::native == std::endian::little, "the engine reads commands as little-endian");

// An engine fetches commands in pairs, and its pointers count such lines.
constexpr u32 kCommandsPerLine = 2;
constexpr u32 kLineBytes = kCommandsPerLine * sizeof(Command);

constexpr u32 LineOf(BusAddr address) {
    return static_cast<u32>(address) / kLineBytes;
}

constexpr BusAddr AddressOfLine(u32 line) {
    return BusAddr{line * kLineBytes};
}

}  // namespace vemo::cmdq
