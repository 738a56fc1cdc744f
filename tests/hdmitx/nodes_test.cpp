// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(HdmitxNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/khdmitx/forcecfg", nullptr, "Size 8 != 0"},
        {"/sys/class/velq/khdmitx/forcecfg", "x", "[OutputModeEn] [OutputMode]"},
        {"/sys/class/velq/khdmitx/forcecfg", "1 hdmi", "Size 8 != 0"},
        {"/sys/class/velq/khdmitx/ptgen", "x", "[En] [Pt Wdith]"},
        {"/sys/class/velq/khdmitx/clk", "x", "----------------- CLK TREE  -----------------\n"},
        {"/sys/class/velq/khdmitx/clk", "disp 1 1", "ClkName (disp) is not correct"},
        {"/sys/class/velq/khdmitx/dbgmg", "0", "DebugLevel=0"},
    };
    Board board;
    board.Load();
    ExpectRateLimited(board, kUses);
}

}  // namespace
}  // namespace vemo::test
