// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(VencNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/dev/venc", nullptr, "venc_open not support"},
        {"/sys/venc/log_ctrl", "x", "[ven-e][sys] illegal format"},
        {"/sys/venc/log_ctrl", "nosuch:1", "unknown tag --> nosuch"},
        {"/sys/venc/fw_log_ctrl", "x", "illegal enable/disable fw log format"},
        {"/sys/venc/venc_param_ctrl", "mblv_x", "plz use check venc_param_get input format"},
    };
    Board board;
    board.Load();
    ExpectRateLimited(board, kUses);
}

}  // namespace
}  // namespace vemo::test
