// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gmock/gmock.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(RgnNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/proc/krgn/gop", "csc 1", "csc [GopId] [Type] [Coef]"},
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
