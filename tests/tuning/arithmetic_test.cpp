/*
 * Pins the exact integer results of the tuning arithmetic: interpolation along lines, through
 * tables and in sixteenths, conversion to and from signed register fields, and two-dimensional
 * arrays. Expected values are written out by hand, so a change in rounding, clamping or field
 * width shows up as a wrong number. The tests share no state, and only the array test sets up a
 * Board.
 */
#include <gtest/gtest.h>

#include "ispalgo/tuning/array_2d.h"
#include "ispalgo/tuning/fixed_point.h"
#include "ispalgo/tuning/interpolation.h"
#include "tests/support/board.h"

using namespace vemo::tuning;

namespace {

TEST(Interpolation, LineHoldsItsEndsAndRoundsDown) {
    EXPECT_EQ(Interp(0, 100, 0, 1000, 50), 500);
    EXPECT_EQ(Interp(100, 0, 1000, 0, 25), 250);
    EXPECT_EQ(Interp(100, 0, 1000, 0, 200), 1000);
    // Halfway from 0 to -1 is -0.5, which goes down to -1; plain integer division would give 0.
    EXPECT_EQ(Interp(0, 2, 0, -1, 1), -1);
    // A line without width gives its first output, with no division by zero.
    EXPECT_EQ(Interp(7, 7, 1, 2, 9), 1);
    EXPECT_EQ(InterpU64(1ull << 40, 0, 4000, 2000, 1ull << 38), 2500u);
    EXPECT_EQ(IQ_InterpXBase(25, 0, 100, 1024, 512, 1024, 512), 896);
    EXPECT_EQ(MinMaxNormalization(15, 10, 30, 100, 0), 75);
}

TEST(Interpolation, CurvesMayRiseOrFallAndAreReadWithinBounds) {
    const InterpLut rising{3, {10, 30, 0}, {-100, 0, 300}};
    const InterpLut falling{3, {0, 30, 10}, {300, 0, -100}};
    for (const auto& [x, y] : {std::pair{-500, 10}, {-50, 20}, {0, 30}, {100, 20}, {300, 0}, {900, 0}}) {
        EXPECT_EQ(Interp_LUT(rising, x), y) << x;
        EXPECT_EQ(Interp_LUT_IQ(falling, x), y) << x;
    }
    const u16 outputs[] = {100, 200};
    const u16 inputs[] = {10, 20};
    EXPECT_EQ(Interp_LUT_IQ_P({2, outputs, inputs}, 15), 150);
    // A count of 0, and one far beyond the table, both give the first output.
    EXPECT_EQ(Interp_LUT({0, {5}, {0}}, 1), 5);
    EXPECT_EQ(Interp_LUT({60000, {5}, {0}}, 1), 5);
}

TEST(Interpolation, StepsAreCrossedInSixteenths) {
    for (u32 x = 0; x <= 1600; x += 50) {
        // A step is 1600 / 16 = 100 wide and adds 160 / 16 = 10, so x = 250 still gives 20.
        EXPECT_EQ(IQ_para_inter(0, 1, x, 0, 1600, 0, 160), x / 100 * 10);
        EXPECT_EQ(static_cast<s32>(IQ_para_inter(0, 1, x, 0, 1600, 80, -80)), 80 - static_cast<s32>(x / 100 * 10));
    }
    EXPECT_EQ(IQ_para_inter(0, 1, 700, 0, 1600, 0, 6), 3u) << "2 + 1 + 0: each fraction is rounded on its own";
    EXPECT_EQ(IQ_para_inter(0, 1, 800, 0, 1600, 0, 5), 3u) << "the middle is a rounded half from below";
    EXPECT_EQ(IQ_para_inter(0, 1, 900, 0, 1600, 0, 24), 13u) << "24 - 6 - 3 - 2: above it they come from the top";
    EXPECT_EQ(IQ_para_inter(0, 0, 0, 0, 1600, 0, 160), 160u);
    EXPECT_EQ(IQ_para_inter(0, 2, 800, 0, 1600, 0, 160), 160u) << "only a switch of 1 interpolates";
    EXPECT_EQ(IQ_para_inter(0, 1, 5, 10, 20, 1, 2), 1u);
    EXPECT_EQ(IQ_para_inter(0, 1, 10, 10, 20, 1, 2), 2u) << "too narrow for sixteen steps";
    // With steps of 31 / 16 = 1, an x of 30 lies past the sixteenth, so the end value comes back
    // and not about 150.
    EXPECT_EQ(IQ_para_inter(0, 1, 30, 0, 31, 0, 160), 160u);
}

TEST(FixedPoint, SignedFieldsMakeTheRoundTrip) {
    for (const s32 value : {-511, -1, 0, 511}) {
        EXPECT_EQ(TwoComp2Int(Int2TwoComp(value, 511), 511), value);
        EXPECT_EQ(TwoComp2Int(Int2TwoComp(2 * value, 1023), 1023), 2 * value);
        EXPECT_EQ(twos_complement_to_inter(interto_twos_complement(8 * value)), 8 * value);
    }
    // A limit of 100 would fit in eight bits with its sign, yet the field is ten bits wide.
    EXPECT_EQ(Int2TwoComp(-1, 100), 0x3FFu);
    EXPECT_EQ(interto_twos_complement(-1), 0x1FFFu);
    EXPECT_EQ(TwoComp2Int(5, 1024), 0);
    EXPECT_EQ(TwoComp2Int(0x3FF, 512), 1023) << "512 takes 11 bits";
    const s32 one = 1, two = 2;
    EXPECT_EQ(compare(&one, &two), -1);
    EXPECT_EQ(compare(&two, &two), 0);
    EXPECT_EQ(compare(&two, &one), 1);
    EXPECT_EQ(roundRSl(5, 1), 3);
    // Halves go away from zero: -2.5 becomes -3.
    EXPECT_EQ(roundRSl(-5, 1), -3);
    EXPECT_EQ(_exp(3, 0), 1u);
    EXPECT_EQ(_exp(3, 5), 243u);
}

TEST(Array2d, RowsFollowOneAnotherAndSizesDoNotWrap) {
    vemo::test::Board board;
    auto** rows = reinterpret_cast<u16**>(Callocate2dArray(3, 5, sizeof(u16)));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[2], rows[0] + 10);
    EXPECT_EQ(rows[2][4], 0);
    Decallocate2dArray(reinterpret_cast<void**>(rows));
    // The product is 2^32, which is 0 in 32 bits; the call must fail and not hand out a tiny
    // block.
    EXPECT_EQ(Callocate2dArray(0x10000, 0x10000, 1), nullptr);
}

}  // namespace
