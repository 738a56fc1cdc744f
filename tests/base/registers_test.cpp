/*
 * Checks that a field write leaves the rest of its register alone, first by the values left in the
 * registers and then by the traced bus writes.
 */
#include "base/registers.h"

#include <gmock/gmock.h>

#include "tests/support/board.h"

namespace vemo::test {
namespace {

using sim::RegisterWrite;
using testing::ElementsAre;

TEST(Registers, FieldsKeepTheirNeighbours) {
    Board board;
    constexpr Bank kBank = Bank::Number(0x1302);
    board.chip.registers.Poke(0x130204, 0xFFFF);
    board.chip.registers.Poke(0x130212, 0xF000);

    // Only the low two bits of 0x6 fit, binary 10: bit 2 stays set and bit 1 is cleared, so 0xFFFF
    // becomes 0xFFFD.
    kBank.Set(Field<>{Reg::AtIndex(2), Bits{1, 2}}, 0x6);
    kBank.Set(WideField{Reg::AtOffset(0x10), 28}, 0xFABCDEF1);

    EXPECT_EQ(board.chip.registers.Peek(0x1302, 2), 0xFFFDu);
    EXPECT_EQ(board.chip.registers.PeekPair(0x130210), 0xFABCDEF1u);
    EXPECT_EQ(kBank.Get(WideField{Reg::AtOffset(0x10), 28}), 0x0ABCDEF1u);
}

TEST(Registers, ByteAccessTouchesOnlyTheFieldsByte) {
    Board board;
    const auto& writes = board.chip.registers.Trace();
    constexpr ByteBank kBank = ByteBank::Number(0x1202);

    kBank.Set(Flag{Reg::AtIndex(1), Bit(9)}, true);
    kBank.Set(Flag{Reg::AtIndex(1), Bit(0)}, true);

    // Bit 9 lies in the high byte and bit 0 in the low one, hence the two masks.
    EXPECT_THAT(writes, ElementsAre(RegisterWrite{0x120202, 0x0200, 0, 0xFF00},
                                    RegisterWrite{0x120202, 0x0201, 0x0200, 0x00FF}));
}

}  // namespace
}  // namespace vemo::test
