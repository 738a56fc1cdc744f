// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(DispNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/kdisp/clk", "x", "----------------- CLK TREE  -----------------\n"},
        {"/sys/class/velq/kdisp/clk", "vga 1 1", "ClkName (vga) is not correct"},
        {"/sys/class/velq/kdisp/dbgmg", "x y", "dbgg [level] \n\033[m\033[1;32mDRV:"},
        {"/sys/class/velq/kdisp/dbgmg", "0", "DbgLevel:00000000"},
        {"/sys/class/velq/kdisp/pq", "/none 0", "Open File Fail"},
        {"/sys/class/velq/kdisp/pq", "/none 0", "UnSupport Flag:0"},
        {"/sys/class/velq/kdisp/pq", "/none 0", "Query:PQ_SET, Ret:RET_CFGERR"},
        {"/sys/class/velq/kdisp/turndrv", "x", "vga_drv [value]"},
    };
    Board board;
    board.Load();
    ExpectRateLimited(board, kUses);
}

}  // namespace
}  // namespace vemo::test
