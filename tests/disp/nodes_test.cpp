// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>
#include <vemo/disp.h>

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

namespace vemo::test {
namespace {

// An exported call's refusal of a PQ setting is printed whole, however often root had the node refuse one.
TEST(DispNodes, AnExportedCallPrintsOutsideTheNodesLimit) {
    Board board;
    board.Load();
    RepeatFromAFreshInterval(board, 30, [] { WriteNode("/sys/class/velq/kdisp/pq", "/none 1"); });
    board.TakeLog();
    const VemoDispPqConfig config{VEMO_DISP_PQ_LOAD_BIN, 0, nullptr};
    EXPECT_EQ(VEMO_DISP_DeviceSetPqConfig(nullptr, &config), 0);
    EXPECT_TRUE(board.Logged(", pData=")) << board.Log();
    EXPECT_TRUE(board.Logged("Query:PQ_SET, Ret:RET_CFGERR")) << board.Log();
}

}  // namespace
}  // namespace vemo::test
