// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include <vemo/scaler_support.h>

#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(SclNodes, LinesThatAUserCanRepeatAreRateLimited) {
    // The clk node stands here twice with the same write, because one write prints two separate
    // lines and the limit must hold for both. The expected texts are pieces of what is printed,
    // and the first of the clk rows reaches across a line break within its message.
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/kscl/ints", nullptr, "Set Debug Irq Type [0]"},
        {"/sys/class/velq/kscl/m2m_ints", nullptr, "Set Debug Irq Type [1]"},
        {"/sys/class/velq/kscl/vif_ints", nullptr, "Set Debug Irq Type [2]"},
        {"/sys/class/velq/kscl/dip_ints", nullptr, "Set Debug Irq Type [3]"},
        {"/sys/class/velq/kscl/rot_ints", nullptr, "Set Debug Irq Type [4]"},
        {"/sys/class/velq/kscl/ints", "1", "Set Debug Irq Type [0]"},
        {"/sys/class/velq/kscl/clk", "5", "[HAL_SCL] Clock Idx [0] Val [480000000]\r\n [HAL_SCL] Clock Idx [1]"},
        {"/sys/class/velq/kscl/clk", "5", "Pre-set clock rate [5] Hz."},
        {"/sys/class/velq/kscl/csc", "x", "echo [wdma/rdma] [601/709/user] [user file]"},
        {"/sys/class/velq/kscl/func", "x 1", "No this type"},
        {"/sys/class/velq/kscl/inst", "0", "Set Debug Inst [0]"},
        {"/sys/class/velq/kscl/proc", "0", "Set Debug Inst [0]"},
        {"/sys/class/velq/kscl/ptgen", "0", "ptgen all close, cmd [48]"},
        {"/sys/class/velq/kscl/hvsp", "hvsp0 up /none /none", "Open File Fail [/none]"},
        {"/sys/class/velq/kscl/dbgmg", "module 1", "MODULE Level [0x1]"},
    };
    Board board;
    board.Load();
    ExpectRateLimited(board, kUses);
}

}  // namespace
}  // namespace vemo::test

namespace vemo::test {
namespace {

// The exported calls that share their lines with a node print each of them, however often root wrote the node.
TEST(SclNodes, AnExportedCallPrintsOutsideTheNodesLimit) {
    struct Case {
        const char* path;
        const char* text;
        // A plain function pointer takes only lambdas without captures, so the arguments are fixed
        // inside them. Where the line shows a value, the call uses another one than the node's
        // write, such as 7 against 0 for the instance.
        void (*call)();
        const char* logged;
    };
    const Case kCases[] = {
        {"/sys/class/velq/kscl/clk", "5", [] { DrvSclModuleSetClk(123000000); }, "Pre-set clock rate [123000000] Hz."},
        {"/sys/class/velq/kscl/inst", "0", [] { DrvSclDebugSetDbgInst(7); }, "Set Debug Inst [7]"},
        {"/sys/class/velq/kscl/ptgen", "0", [] { DrvSclDebugSetPatgenEx("0"); }, "ptgen all close, cmd [48]"},
        {"/sys/class/velq/kscl/dbgmg", "module 1", [] { DrvSclDebugSetMsgDbgLevel("module", 2); },
         "MODULE Level [0x2]"},
        {"/sys/class/velq/kscl/dbgmg", "reset", [] { DrvSclDebugSetMsgDbgLevel("reset", 0); }, "Reset All Debug Level"},
    };
    Board board;
    board.Load();
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.path);
        // Thirty writes come first: if the exported call went through the same limit as the node,
        // its line would now be held back.
        RepeatFromAFreshInterval(board, 30, [&] { WriteNode(test.path, test.text); });
        // For the pattern and for the reset, the call prints the very text that the node printed,
        // so the earlier lines have to be out of the log before the call is judged.
        board.TakeLog();
        test.call();
        EXPECT_TRUE(board.Logged(test.logged)) << board.Log();
    }
}

}  // namespace
}  // namespace vemo::test
