// What no export reaches: the aids that are kept for bringing up a board.
#include <gmock/gmock.h>

#include "cmdq/drv/diagnosis.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/interrupt.h"
#include "cmdq/drv/kick_off.h"
#include "cmdq/drv/pool.h"
#include "cmdq/drv/queueing.h"
#include "cmdq/hal/debug.h"
#include "tests/cmdq/cmdq_rig.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

using namespace cmdq;
using ::testing::AllOf;
using ::testing::HasSubstr;

class CmdqBringUpAids : public ::testing::Test {
protected:
    CmdqBringUpAids() { board.Load(); }

    Board board;
};

TEST_F(CmdqBringUpAids, AForceModeEngineCanStillBeFired) {
    const CmdqRig queue(board, {.force = true, .id = 3});
    EXPECT_EQ(KDrvCmdqWriteDummyCmdForRiu(*queue->context, 0x1234), 0);
    // Queueing the command does not touch the register; it changes only once the engine has run.
    EXPECT_EQ(KDrvCmdDbgReadDummy(3), 0);
    EXPECT_EQ(KDrvCmdqKickOfftCommandByRiu(*queue->context), 2);
    ASSERT_TRUE(queue.RunUntilIdle());
    EXPECT_EQ(KDrvCmdDbgReadDummy(3), 0x1234);
}

TEST_F(CmdqBringUpAids, TheSharedHandlerFindsTheEngineThatTimedOut) {
    const CmdqRig quiet(board);
    const CmdqRig failing(board);
    // With its line off the interrupt is not served by itself, so the time-out is still pending
    // when the test calls the handler.
    CamOsIrqDisable(129);
    // Nothing sets this register, so the poll can only time out.
    failing->CmdqPollRegBits_ByTime(failing, 0x150000, 1, 1, true, 1000);
    EXPECT_FALSE(failing.Flush());

    // The first call finds and clears the time-out, so the second has nothing to handle. The log
    // names engine 1 because the quiet rig took the lowest free one, 0.
    EXPECT_EQ(HandleSharedStatusInterrupt(129, nullptr), CAM_IRQ_HANDLED);
    EXPECT_EQ(HandleSharedStatusInterrupt(129, nullptr), CAM_IRQ_NONE);
    EXPECT_TRUE(board.Logged("cmdq(1)\033[35m ERR: POLLEQ_TIMEOUT"));
    CamOsIrqEnable(129);
}

TEST_F(CmdqBringUpAids, DumpsShowContextsTagsAndAreas) {
    const CmdqRig queue(board);
    queue->context->forbiddenTags.Add(0xAB);
    EXPECT_THAT(ReadNode("/proc/cmdq/engdump"), HasSubstr("forbidden tag=0xab-0x0-"));

    KDrvCmdqDumpContext();
    _VEMO_CMDQ_PrintBufferCnt();
    // 16384 is the default ring in commands: 128 * 1024 bytes at 8 bytes each.
    EXPECT_THAT(board.Log(), AllOf(HasSubstr(",16384,0\nbUsed,bFirstFireDone,bForceRIU: 1,0,0\n"),
                                   HasSubstr("tb irq force = 0xfd224148-"), HasSubstr("buffer count =2\n")));
}

TEST_F(CmdqBringUpAids, TheRegisterLayerTouchesNothingForAnEngineThatDoesNotExist) {
    const CmdqRig queue(board);
    // Tracing starts after the rig has set its engine up, so an empty list speaks for the calls
    // below alone.
    const auto& writes = board.chip.registers.Trace();
    HAL_CMDQ_Enable(8);
    HAL_CMDQ_Skip_Commands(8, 1);
    EXPECT_EQ(HAL_CMDQ_Read_Pointer(8), 0u);
    EXPECT_EQ(HAL_CMDQ_Write_Dummy_Register(8, 1), -1);
    EXPECT_TRUE(writes.empty());
    // One line for each of the four calls.
    EXPECT_EQ(board.CountInLog(" no support CMDQ IP(8)\n"), 4u);
    EXPECT_TRUE(board.Logged("HAL_CMDQ_Read_Pointer no support"));
}

}  // namespace
}  // namespace vemo::test
