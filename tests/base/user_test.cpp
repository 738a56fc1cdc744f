#include "base/user.h"

#include <gtest/gtest.h>

#include "tests/support/board.h"

namespace vemo::test {
namespace {

TEST(UserText, AWriteTakesTheCopyOrAllUpToItsNul) {
    Board board;
    constexpr size_t kMostBytes = 8;
    const struct {
        std::string_view written;
        std::string_view text;
        size_t taken;
    } cases[] = {
        {"1 2\n", "1 2\n", 4},
        {"", "", 0},
        // The rest of a long text comes in the next write.
        {"0123456789", "01234567", 8},
        {"01234567\0x", "01234567", 8},
        // A NUL among the bytes copied ends the write too.
        {std::string_view("12\0xxxxxxxxx", 12), "12", 12},
        {std::string_view("\0", 1), "", 1},
    };
    for (const auto& each : cases) {
        const UserMemory user(each.written.data(), each.written.size());
        const UserText<kMostBytes> text(user.Address(), each.written.size());
        ASSERT_TRUE(text);
        EXPECT_EQ(text.View(), each.text) << each.written;
        EXPECT_EQ(text.BytesTaken(), each.taken) << each.written;
    }
}

}  // namespace
}  // namespace vemo::test
