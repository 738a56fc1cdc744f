// The four MIPI CSI-2 receivers: storage, and errors that a test can inject. The errors start masked.
#pragma once

#include <array>

#include "sim/core/chip.h"

namespace vemo::sim {

class CsiReceivers {
public:
    static constexpr u32 kFirstIrqLine = 140;

    // The board's banks, by pad. Each receiver's digital PHY follows its analog one.
    static constexpr std::array<u32, 4> kAnalogBank = {0x1A06, 0x1A09, 0x1A00, 0x1A03};
    static constexpr std::array<u32, 4> kMacBank = {0x1A08, 0x1A0B, 0x1A02, 0x1A05};

    explicit CsiReceivers(Chip& chip) : _chip(chip) {
        for (u32 pad = 0; pad < kMacBank.size(); ++pad) {
            chip.registers.Poke(At(pad, kErrorMask), kEveryErrorMasked);
            chip.registers.OnWrite(At(pad, kErrorMask), At(pad, kErrorClear),
                                   [this, pad](const RegisterWrite&) { Update(pad); });
        }
    }

    void InjectErrors(u32 pad, u32 bits) {
        _raised[pad] |= bits;
        Update(pad);
    }

private:
    enum MacRegister : u32 { kErrorMask = 0x03, kErrorForce = 0x04, kErrorClear = 0x05, kErrorStatus = 0x0C };
    static constexpr u32 kEveryErrorMasked = 0x7FFF;  // fifteen kinds

    static constexpr u32 At(u32 pad, MacRegister index) { return RegisterAt(kMacBank[pad], index); }

    void Update(u32 pad) {
        const auto peek = [&](MacRegister index) { return _chip.registers.Peek(At(pad, index)); };
        _raised[pad] &= ~peek(kErrorClear);
        const u32 status = (_raised[pad] | peek(kErrorForce)) & ~peek(kErrorMask);
        _chip.registers.Poke(At(pad, kErrorStatus), status);
        _chip.interrupts.Drive(kFirstIrqLine + pad, status != 0);
    }

    Chip& _chip;
    std::array<u32, 4> _raised{};
};

}  // namespace vemo::sim
