#pragma once

#include <gmock/gmock.h>

#include "tests/disp/disp_rig.h"

namespace vemo::test {

class DisplayTest : public testing::Test {
protected:
    u32 Reg(u32 address) const { return board.chip.registers.Peek(address); }
    u32 Bits(u32 address, u32 low, u32 high) const { return sim::BitsOf(Reg(address), low, high); }
    // The bus address that a pair of registers holds in words of 16 bytes.
    u32 AddressAt(u32 address) const { return board.chip.registers.PeekPair(address) * 16; }
    void RunFrames(int count) { board.Run(count * sim::Display::kFramePeriod); }

    Board board;
    sim::Display& model = StartDisplay(board);
};

}  // namespace vemo::test
