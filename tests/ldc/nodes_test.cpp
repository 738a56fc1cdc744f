// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include <vemo/ldc.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(LdcNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/ldc/work_clk_div", "1", "ClockDiv Idx [0] No Clock"},
        {"/sys/class/velq/ldc/idle_clk_div", "1", "ClockDiv Idx [15] Always On"},
        {"/sys/class/velq/ldc/clk", "5", "Can't find clock index"},
    };
    Board board;
    board.Load();
    LdcDevice* device = nullptr;
    ASSERT_EQ(VEMO_LDC_CreateDevice(0, &device), 0);
    ExpectRateLimited(board, kUses);
    VEMO_LDC_DestroyDevice(device);
}

}  // namespace
}  // namespace vemo::test
