// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(GeNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/kge/geclk", "x", "echo [id] [clk=xxx] >geclk\nclk=\n 0 (->clk_miu)\n 216000000\n"},
        {"/sys/class/velq/kge/geclk", "0 clk=216000000", "Geclk 216000000 success"},
    };
    Board board;
    board.Load();
    ExpectRateLimited(board, kUses);
}

}  // namespace
}  // namespace vemo::test
