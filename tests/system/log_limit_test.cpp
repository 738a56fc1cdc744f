// A user without rights who reads every node as fast as they can uses up the rate limits of the lines those reads
// print, and no other line's: not an exported call's, not root's, not an interrupt's.
#include <algorithm>

#include <gmock/gmock.h>
#include <vemo/ldc.h>
#include <vemo/scaler_support.h>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/support/on_demand.h"
#include "tests/support/repeated_use.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

constexpr u32 kPolled = sim::RegisterAt(0x1500, 0x12);
constexpr int kReadsOfEachNode = 2 * kRateLimitBurst;

void Use(const RepeatedUse& use) {
    if (use.text != nullptr) {
        WriteNode(use.path, use.text);
    } else {
        ReadNode(use.path);
    }
}

void Read(const std::string& path) {
    if (path.starts_with("/dev/")) {
        char byte = 0;
        OpenDevice(path, true).Read(&byte, 1);
    } else {
        ReadNode(path);
    }
}

TEST(LogLimit, AUsersReadsLeaveEveryOtherLineItsLimit) {
    Board board;
    board.Load();
    OnDemand onDemand{};
    {
        // The components that make their nodes at the first call; the command queue's ring is one for the dumps to
        // read, and it will hold a poll that times out.
        const CmdqRig queue(board, {.ringBytes = 16 * 8});
        ASSERT_EQ(VEMO_AUDIO_Init(), 0);
        ASSERT_TRUE(StartJpegDecoder(&onDemand) && StartPictureEngines(&onDemand));
        for (u16 value = 1; value <= 4; ++value) {
            ASSERT_EQ(queue->WriteRegCmdqMask(queue, kPolled, value, 0x00FF), 0);
        }
        ASSERT_TRUE(queue.Flush());
        ASSERT_EQ(queue->CmdqPollRegBits(queue, kPolled, 0x0050, 0x00F0, true), 0);

        board.Run(kRateLimitInterval);
        board.TakeLog();
        const Time start = board.Now();
        board.system.unprivilegedReader = true;
        // Each node has limits of its own, so each node's reads are judged apart: a line of one shape that several
        // nodes print (the commands of the command queue's three dumps, the two audio files' warning) has a burst for
        // each.
        std::string reads;
        size_t most = 0;
        for (const std::string& path : ListNodes()) {
            for (int read = 0; read < kReadsOfEachNode; ++read) {
                Read(path);
            }
            const std::string log = board.TakeLog();
            EXPECT_LE(MostRepeatedLine(log), kRateLimitBurst) << path;
            most = std::max(most, MostRepeatedLine(log));
            reads += log;
        }
        EXPECT_EQ(most, kRateLimitBurst) << "the reads used up no limit";
        EXPECT_THAT(reads, testing::HasSubstr("Write:    Bank:0x1500; Offset:0x12;"));

        board.system.unprivilegedReader = false;
        EXPECT_EQ(WriteNode("/proc/cmdq/dumpall", "9\n"), 2);
        EXPECT_TRUE(board.Logged("[CMDQ]CMDQ num is ill(9)\n")) << "root's refused write";

        DrvSclModuleSetClk(123000000);
        EXPECT_TRUE(board.Logged("Pre-set clock rate [123000000] Hz.")) << "an exported call's line";

        // The engine's interrupt tells of the timeout, and its diagnosis prints the command through the same line as
        // the dumps that the user read.
        ASSERT_GT(queue.Kick(), 0);
        EXPECT_FALSE(queue.RunUntilIdle());
        EXPECT_TRUE(board.Logged(" ERR: POLLEQ_TIMEOUT ")) << "the interrupt's error line";
        EXPECT_TRUE(board.Logged("Poll eq command timeout.  Bank:0x1500; Offset:0x12; Value:0x0050; Mask:0xff0f"))
            << "the interrupt's diagnosis";
        EXPECT_LT(board.Now() - start, kRateLimitInterval) << "all within one interval of the rate limit";

        ASSERT_EQ(queue->CmdqResetEngine(queue), 0);
        StopPictureEngines(&onDemand);
        VEMO_JPD_DestroyInstance(onDemand.jpegPicture);
        VEMO_JPD_DestroyDevice(onDemand.jpegDecoder);
        VEMO_AUDIO_DeInit();
    }
}

// Where nodes share the code that prints, each node has a limit of its own, named by the node's function: root's
// repeats on one node silence no other node's line, and the reads of a file that any user may read none of its writes.
TEST(LogLimit, EachNodeOfASharedPrintHasALimitOfItsOwn) {
    struct Case {
        RepeatedUse repeated;
        RepeatedUse other;
        const char* counted;
    };
    const Case kCases[] = {
        {{"/proc/divp/forceDipr", "zz", "is not in hex"},
         {"/proc/divp/clkRateEn", "zz", "[WriteClockRateEnable] zz is not in hex or decimal form."},
         "WriteForceDipr"},
        {{"/proc/cmdq/dumpcmd", "9\n", "num is ill"},
         {"/proc/cmdq/dumpall", "10\n", "num is ill(10)"},
         "SelectLastKickDump"},
        {{"/proc/audio/ai", "99\n", "is invalid"}, {"/proc/audio/ao", "99\n", ": 99 is invalid AO ID."}, "WriteInputs"},
        {{"/proc/audio/ai", nullptr, "have NOT support yet"},
         {"/proc/audio/ao", nullptr, "have NOT support yet"},
         "ShowInputs"},
        {{"/proc/jpd/dev_info", "1 2", "success"},
         {"/proc/jpd/ctx_info", "3 4", "val [3] [4] success"},
         "WriteDevices"},
        {{"/sys/class/velq/ldc/work_clk_div", "1", "ClockDiv Idx [0] No Clock"},
         {"/sys/class/velq/ldc/idle_clk_div", "1", "ClockDiv Idx [0] No Clock"},
         "SetWorkDivider"},
        {{"/sys/class/velq/kscl/proc", "0", "Set Debug Inst"},
         {"/sys/class/velq/kscl/inst", "1", "Set Debug Inst [1]"},
         "StoreDumpedInstance"},
        {{"/sys/class/velq/kscl/rot_ints", nullptr, "Set Debug Irq Type"},
         {"/sys/class/velq/kscl/ints", nullptr, "Set Debug Irq Type [0]"},
         "ShowRotationInterrupts"},
        {{"/sys/class/velq/kscl/rot_ints", nullptr, "Set Debug Irq Type"},
         {"/sys/class/velq/kscl/rot_ints", "1", "Set Debug Irq Type"},
         "ShowRotationInterrupts"},
        {{"/sys/class/velq/kscl/hvsp", "hvsp0 up /nowhere /nowhere", "Open File Fail"},
         {"/sys/class/velq/kscl/csc", "wdma user /nowhere", "Open File Fail [/nowhere]"},
         "StoreFilters"},
    };
    Board board;
    board.Load();
    const CmdqRig queue(board, {.ringBytes = 16 * 8});
    OnDemand onDemand{};
    ASSERT_EQ(VEMO_AUDIO_Init(), 0);
    ASSERT_TRUE(StartJpegDecoder(&onDemand));
    LdcDevice* ldc = nullptr;
    ASSERT_EQ(VEMO_LDC_CreateDevice(0, &ldc), 0);
    for (const Case& use : kCases) {
        SCOPED_TRACE(use.repeated.path);
        RepeatFromAFreshInterval(board, 3 * kRateLimitBurst, [&] { Use(use.repeated); });
        ASSERT_THAT(board.CountInLog(use.repeated.logged),
                    testing::AllOf(testing::Ge(1u), testing::Le(kRateLimitBurst)));
        board.TakeLog();
        Use(use.other);
        EXPECT_TRUE(board.Logged(use.other.logged)) << use.other.path << " has a limit of its own";

        board.Run(kRateLimitInterval + std::chrono::seconds(1));
        Use(use.repeated);
        EXPECT_THAT(board.TakeLog(),
                    testing::ContainsRegex(std::string("[^a-z_]") + use.counted + ": [0-9]+ callbacks suppressed\n"));
    }
    VEMO_LDC_DestroyDevice(ldc);
    VEMO_JPD_DestroyInstance(onDemand.jpegPicture);
    VEMO_JPD_DestroyDevice(onDemand.jpegDecoder);
    VEMO_AUDIO_DeInit();
}

}  // namespace
}  // namespace vemo::test
