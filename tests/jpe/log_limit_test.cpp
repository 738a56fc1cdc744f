// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(JpeNodeLog, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/dev/jpe", nullptr, "jpe_open not support"},
        {"/sys/jpeg/jpe_rc", "x", "rc params format error"},
    };
    Board board;
    board.Load();
    ExpectRateLimited(board, kUses);
}

}  // namespace
}  // namespace vemo::test
