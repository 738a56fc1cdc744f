// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gmock/gmock.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(PnlNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/kpnl/dbgmg", "0", "dbg level=0"},
        {"/sys/class/velq/kpnl/dbgmg", "0 1", "[LEVEL]"},
    };
    Board board;
    board.Load();
    for (const RepeatedUse& use : kUses) {
        SCOPED_TRACE(testing::Message() << use.path << " " << (use.text != nullptr ? use.text : "(read)"));
        EXPECT_THAT(TimesLogged(board, use), testing::AllOf(testing::Ge(1u), testing::Le(kRateLimitBurst)));
    }
}

}  // namespace
}  // namespace vemo::test
