// Waits, polls and delays: how long they hold later writes back, and what happens when they time out.
#include <gmock/gmock.h>

#include "tests/cmdq/cmdq_rig.h"

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Measures in simulated time how long waits, polls and delays hold back the commands queued behind
// them. A test queues the command in question and calls MarkAndKick, which adds a write to
// kMarker; a hook on that register notes in markedAt when the engine got there. If the command
// times out, the marker is never written, the status shows an error and the callback fills
// reports. The engine then has to be reset before it accepts another kick-off.
constexpr u32 kPolled = sim::RegisterAt(0x1500, 0x12);
constexpr u32 kMarker = sim::RegisterAt(0x1500, 0x20);

// 0x70000 ticks of 4 cycles, times 255, at 432 MHz.
constexpr Time kUsualLimit = 1083164us;

double Microseconds(Time time) {
    return std::chrono::duration<double, std::micro>(time).count();
}

class CmdqTiming : public ::testing::Test {
protected:
    CmdqTiming() {
        board.Load();
        board.chip.registers.OnWrite(kMarker, [this](const sim::RegisterWrite&) { markedAt = board.Now(); });
        // The list is static and would otherwise still hold what an earlier test reported.
        reports.clear();
    }

    // Static because it is registered as a plain function, which can't carry the fixture along.
    static void Report(u32 engine) { reports.push_back(engine); }

    // Queues a write behind whatever is there, and kicks off.
    void MarkAndKick(const CmdqRig& queue) {
        // Forgets the mark of an earlier round, so a value found later can only come from this
        // kick-off.
        markedAt.reset();
        ASSERT_EQ(queue->WriteRegCmdq(queue, kMarker, 1), 0);
        ASSERT_GT(queue.Kick(), 0);
        kickedAt = board.Now();
    }

    // Needs a MarkAndKick before it, since the time runs from kickedAt. RunUntilIdle returns false
    // when the engine stops on an error, and the missing mark shows that nothing behind the
    // timeout was run.
    double MicrosecondsUntilTimeout(const CmdqRig& queue) {
        EXPECT_FALSE(queue.RunUntilIdle());
        EXPECT_FALSE(markedAt);
        return Microseconds(board.Now() - kickedAt);
    }

    static u32 Status(const CmdqRig& queue) {
        u32 status = 0;
        EXPECT_EQ(queue->ReadStatusCmdq(queue, &status), 0);
        return status;
    }

    static bool IsIdle(const CmdqRig& queue) {
        bool idle = false;
        EXPECT_EQ(queue->IsCmdqEmptyIdle(queue, &idle), 0);
        return idle;
    }

    static inline std::vector<u32> reports;

    Board board;
    Time kickedAt{};
    std::optional<Time> markedAt;
};

TEST_F(CmdqTiming, AWaitEndsAtItsOwnEventAndUsesItUp) {
    constexpr std::pair<u32, u16> kEvents[] = {
        {0x19, 0x0001}, {0x1E, 0x0002}, {0x1F, 0x0004}, {0x20, 0x0008}, {0x16, 0x0010}, {0x15, 0x0020},
        {0x1D, 0x0040}, {0x21, 0x0080}, {0x22, 0x0100}, {0x07, 0x0200}, {0x23, 0x0400}, {0x24, 0x0800},
        {0x25, 0x1000}, {0x26, 0x2000}, {0x1A, 0x4000}, {0x01, 0x8000}, {0x11, 0x2000}, {0x63, 0x0003},
    };
    const CmdqRig queue(board, {.id = 6});
    for (const auto& [event, wires] : kEvents) {
        SCOPED_TRACE(event);
        // The rounds below raise the other wires too, and a bit left over from them would end the
        // next wait at once.
        ASSERT_EQ(queue->ClearTriggerEvent(queue), 0);
        // The second round would end too early if the first wait had not used up its event.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(queue->CmdqAddWaitEventCmd(queue, event), 0);
            MarkAndKick(queue);
            board.Run(1ms);
            board.chip.triggers.Raise(~wires);
            board.Run(1ms);
            EXPECT_FALSE(markedAt);
            EXPECT_FALSE(IsIdle(queue));

            board.chip.triggers.Raise(wires);
            board.Run(1us);
            EXPECT_TRUE(markedAt);
            EXPECT_TRUE(IsIdle(queue));
        }
        const auto& executed = queue.Engine().Executed();
        const auto wait = std::ranges::find(executed, sim::CmdqEngine::Opcode::Wait, &sim::CmdqEngine::Command::opcode);
        ASSERT_NE(wait, executed.end());
        EXPECT_EQ(wait->mask, wires);
        // The search above takes the first wait it finds, so the commands of this event must be
        // gone before the next one.
        queue.Engine().Executed().clear();
    }
    // A wait clears only its own bit: an event that came with it is kept for the next wait.
    ASSERT_EQ(queue->ClearTriggerEvent(queue), 0);
    ASSERT_EQ(queue->CmdqAddWaitEventCmd(queue, kCmdqEventLdcTrig), 0);
    ASSERT_EQ(queue->CmdqAddWaitEventCmd(queue, kCmdqEventIspVsync), 0);
    MarkAndKick(queue);
    board.Run(1ms);
    // Raises 0x4000 for the first wait and 0x0002 for the second at the same moment.
    board.chip.triggers.Raise(0x4002);
    board.Run(1ms);
    EXPECT_TRUE(markedAt);

    // The low byte 0x19 is a valid event, so the number must not be cut down to a byte before it
    // is checked.
    EXPECT_EQ(queue->CmdqAddWaitEventCmd(queue, 0x119), -1);
    EXPECT_TRUE(board.Logged("KDrvCmdqWaitCommand cmdq event isn't support (0x119)\n"));
}

TEST_F(CmdqTiming, APollLooksOnlyAtItsBits) {
    const CmdqRig queue(board);
    for (const bool equal : {true, false}) {
        // Under the mask 0x00F0, 0xFF0F gives 0 and holds back a poll for 0x0050; 0xFF5F gives
        // 0x50 and holds back a poll for anything else. The bits outside the mask must make no
        // difference.
        board.chip.registers.Poke(kPolled, equal ? 0xFF0F : 0xFF5F);
        ASSERT_EQ(queue->CmdqPollRegBits(queue, kPolled, 0x0050, 0x00F0, equal), 0);
        MarkAndKick(queue);
        board.Run(5ms);
        EXPECT_FALSE(markedAt);

        board.chip.registers.Poke(kPolled, equal ? 0x1251 : 0x0040);
        // The engine looks at the register only at intervals, so the change may go unseen for up
        // to one whole interval.
        board.Run(sim::CmdqEngine::kLongestPollInterval);
        EXPECT_TRUE(markedAt);
    }
}

// The same time can be split into a count and a ratio in many ways; the engine is given the smallest ratio that
// loses the fewest ticks.
TEST_F(CmdqTiming, ADelayLastsItsTimeAndRaisesNoAlarm) {
    // A tick is 4 cycles at 432 MHz, so 20 us make 2160. 10 ms make 1080000, too many for the
    // 20-bit count, and are halved with a ratio of 2. For 2 s a ratio of 206 would fit but lose a
    // fraction; 216 is the first that divides 216000000 evenly. 4 s exceed 255 times 0xFFFFF and
    // are cut to 2.475802 s.
    constexpr struct {
        Time asked;
        Time given;
        u32 ratio;
        u32 count;
    } kDelays[] = {
        {0ns, 0ns, 1, 1},
        {20us, 20us, 1, 2160},
        {1ms, 1ms, 1, 108000},
        {10ms, 10ms, 2, 540000},
        {123456789ns, 123456789ns, 13, 1025641},
        {2s, 2s, 216, 1000000},
        {4s, 2475802us, 255, 0xFFFFF},
        // 0xFFFFF ticks still fit the count alone, and twice as many fit it with a ratio of 2.
        {9709028ns, 9709028ns, 1, 0xFFFFF},
        {19418056ns, 19418056ns, 2, 0xFFFFF},
    };
    constexpr u32 kTimerLow = sim::RegisterAt(0x1120, 0x28);
    constexpr u32 kTimerHigh = sim::RegisterAt(0x1120, 0x29);
    const CmdqRig queue(board, {.id = 0});
    queue->CmdqRegisterIsrCallBack(queue, Report);
    std::vector<sim::RegisterWrite>& timerWrites = board.chip.registers.Trace(kTimerLow, kTimerHigh);
    for (const auto& [asked, given, ratio, count] : kDelays) {
        SCOPED_TRACE(asked.count());
        timerWrites.clear();
        ASSERT_EQ(queue->CmdDelay(queue, asked.count()), 0);
        MarkAndKick(queue);
        ASSERT_TRUE(queue.RunUntilIdle());
        EXPECT_NEAR(Microseconds(*markedAt - kickedAt), Microseconds(given), 2);
        ASSERT_GE(timerWrites.size(), 2u);
        EXPECT_EQ(timerWrites[0].address, kTimerLow);
        EXPECT_EQ(timerWrites[1].value >> 8, ratio);
        // The second register holds the ratio in its upper byte and the top four bits of the count
        // at the bottom. For 10 ms the count 540000 is 0x83D60, so the registers get 0x3D60 and
        // 0x0208.
        EXPECT_EQ((timerWrites[1].value & 0xF) << 16 | timerWrites[0].value, count);
    }
    // Only the delay of 4 s is over the limit, so the message appears once.
    EXPECT_EQ(board.CountInLog("Check limitation of max timeout 618mhz\n"), 1u);
    EXPECT_EQ(Status(queue) & kCmdqStatusErrorMask, 0u);
    EXPECT_TRUE(reports.empty());

    // The timer is set a command before the poll that it limits.
    using enum sim::CmdqEngine::Opcode;
    queue.Engine().Executed().clear();
    ASSERT_EQ(queue->CmdDelay(queue, 1000), 0);
    ASSERT_TRUE(queue.Flush());
    std::vector<sim::CmdqEngine::Opcode> opcodes;
    std::ranges::transform(queue.Engine().Executed(), std::back_inserter(opcodes), &sim::CmdqEngine::Command::opcode);
    // A delay is nine commands, and the last Nop pads them to an even number.
    EXPECT_THAT(opcodes, ElementsAre(Write, Write, Write, Nop, PollEqual, Write, Write, Write, Write, Nop));
}

TEST_F(CmdqTiming, TimesFollowTheClockOfTheDeviceTree) {
    sim::DeviceTree& tree = board.chip.tree;
    const auto slowClock = std::ranges::find(tree.nodes, "clk_216m", &sim::TreeNode::name);
    // The tree has to be changed before the rig is built, because the clock is looked up when the
    // engine is initialised.
    tree.At("velq,cmdq0").SetCells("clocks", slowClock->Cells("phandle"));
    tree.At("velq,cmdq1").properties.erase("clocks");

    for (const s32 id : {0, 1}) {
        const CmdqRig queue(board, {.id = id});
        queue->CmdDelay(queue, 5'000'000);
        MarkAndKick(queue);
        ASSERT_TRUE(queue.RunUntilIdle());
        // At 216 MHz the delay must be counted as 270000 ticks; the usual 540000 would last 10 ms.
        // An engine without a clock entry still has to keep the time, although the error is
        // logged.
        EXPECT_NEAR(Microseconds(*markedAt - kickedAt), 5000, 2);
    }
    EXPECT_TRUE(board.Logged("KDrvCmdqInit get mcu clk error from DTS(1-0)\n"));
}

TEST_F(CmdqTiming, ATimeoutIsReportedOnceAndAResetRecovers) {
    struct Case {
        std::function<s32(CmdqInterface*)> queue;
        u32 status;
        const char* name;
        const char* diagnosis;
    };
    // The polled register stays at 0 and no trigger is raised, so none of the three conditions is
    // ever met. The diagnosis prints the mask inverted: 0x00F0 appears as 0xff0f.
    const Case cases[] = {
        {[](CmdqInterface* q) { return q->CmdqPollRegBits(q, kPolled, 0x0050, 0x00F0, true); }, 0x0200, "POLLEQ",
         "Poll eq command timeout.  Bank:0x1500; Offset:0x12; Value:0x0050; Mask:0xff0f"},
        {[](CmdqInterface* q) { return q->CmdqPollRegBits(q, kPolled, 0, 0x000F, false); }, 0x0100, "POLLNEQ",
         "Poll neq command timeout. Bank:0x1500; Offset:0x12; Value:0x0000; Mask:0xfff0"},
        {[](CmdqInterface* q) { return q->CmdqAddWaitEventCmd(q, kCmdqEventLdcTrig); }, 0x0400, "WAIT_TRIG",
         "Wait command timeout. Trigger_Bus Bit [14] Event [LDC_TRIG]"},
    };
    for (const s32 id : {0, 3, 6}) {
        const CmdqRig queue(board, {.id = id});
        queue->CmdqRegisterIsrCallBack(queue, Report);
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            reports.clear();
            // Empties the log, so that the count of two below covers this case alone.
            board.TakeLog();
            ASSERT_EQ(test.queue(queue), 0);
            MarkAndKick(queue);
            EXPECT_NEAR(MicrosecondsUntilTimeout(queue), Microseconds(kUsualLimit), 200);
            // Gives the interrupt handler time to run; it writes the diagnosis and calls Report.
            board.Run(1ms);

            EXPECT_EQ(Status(queue), test.status);
            EXPECT_THAT(reports, ElementsAre(id));
            EXPECT_THAT(board.Log(), HasSubstr(sim::Format("cmdq(%d)\033[35m ERR: %s_TIMEOUT", id, test.name)));
            // Once from the debug port, and once from the note in the spare registers.
            EXPECT_EQ(board.CountInLog(test.diagnosis), 2u) << board.Log();
            EXPECT_EQ(queue->KickOffCmdqByTag(queue), -1);

            ASSERT_EQ(queue->CmdqResetEngine(queue), 0);
            MarkAndKick(queue);
            EXPECT_TRUE(queue.RunUntilIdle());
            EXPECT_TRUE(markedAt);
        }
    }
}

TEST_F(CmdqTiming, ThePollMailboxHasItsFixedPlace) {
    constexpr struct {
        s32 id;
        bool equal;
        u32 value, mask, addressHigh;
        u32 logBank, log, logged;
    } kCases[] = {
        {5, false, 0x35, 0x3D, 0x4A, 0x1126, 0x7A, 0xB0},
        {2, true, 0x12, 0x1A, 0x24, 0x1120, 0x7B, 0x30},
        {7, true, 0x33, 0x3B, 0x46, 0x1126, 0x7C, 0x30},
        {0, false, 0x14, 0x1C, 0x28, 0x1120, 0x79, 0xB0},
    };
    const sim::RegisterFile& registers = board.chip.registers;
    for (const auto& [id, equal, value, mask, addressHigh, logBank, log, logged] : kCases) {
        SCOPED_TRACE(id);
        const CmdqRig queue(board, {.id = id});
        queue->CmdqPollRegBits(queue, kPolled, 0x0050, 0x00F0, equal);
        // Meets the condition before the kick-off, since Flush succeeds only if the poll ends
        // without a timeout.
        board.chip.registers.Poke(kPolled, equal ? 0x0050 : 0);
        ASSERT_TRUE(queue.Flush());

        EXPECT_EQ(registers.Peek(0x1004, value), 0x0050u);
        EXPECT_EQ(registers.Peek(0x1004, mask), 0x00F0u);
        // The upper half of the address comes first: 0x150024 is split into 0x0015 and 0x0024.
        EXPECT_EQ(registers.Peek(0x1004, addressHigh) << 16 | registers.Peek(0x1004, addressHigh + 1), kPolled);
        EXPECT_EQ(registers.Peek(logBank, log), logged);
    }
}

TEST_F(CmdqTiming, AKickOffIsRefusedWhileATimeoutAwaitsItsHandler) {
    const CmdqRig queue(board);
    queue->CmdqRegisterIsrCallBack(queue, Report);
    EXPECT_EQ(queue->CmdqDeleteIsrCallBack(queue), 0);
    // This is the interrupt of engine 0. While it is off, the handler can't run and the timeout
    // stays pending.
    CamOsIrqDisable(128);
    queue->CmdqPollRegBits_ByTime(queue, kPolled, 1, 1, true, 1000);
    EXPECT_FALSE(queue.Flush());
    EXPECT_EQ(queue.Kick(), -1);
    // 0x0200 is the status bit of a poll for equality that timed out.
    EXPECT_TRUE(board.Logged("KDrvCmdqKickOfftCommand cmdq(0) error (0x00000200)\n"));

    // The handler has no callback to call.
    CamOsIrqEnable(128);
    board.Run(1ms);
    EXPECT_TRUE(board.Logged("Parsing from Debug Log"));
    EXPECT_TRUE(reports.empty());
}

// Delays and timed polls change the timer and the interrupt mask for a while. However they end, both come back.
TEST_F(CmdqTiming, LaterPollsTimeOutAsUsual) {
    const CmdqRig queue(board);
    queue->CmdqRegisterIsrCallBack(queue, Report);
    // Returns with about 9 ms of the delay still to run, so the next step meets a timer that is in
    // use.
    const auto delayForAWhile = [&] {
        queue->CmdDelay(queue, 10'000'000);
        queue.Kick();
        board.Run(1ms);
    };
    // Four ways for the timer to be left: a timed poll that is met at once, one that times out
    // after 3 ms, a delay queued while another is running, and a delay cut off by a reset.
    const std::function<void()> preludes[] = {
        [&] { queue->CmdqPollRegBits_ByTime(queue, kPolled, 0, 1, true, 3'000'000); },
        [&] {
            queue->CmdqPollRegBits_ByTime(queue, kPolled, 1, 1, true, 3'000'000);
            MarkAndKick(queue);
            EXPECT_NEAR(MicrosecondsUntilTimeout(queue), 3000, 200);
            queue->CmdqResetEngine(queue);
        },
        [&] {
            delayForAWhile();
            delayForAWhile();
        },
        [&] {
            delayForAWhile();
            queue->CmdqResetEngine(queue);
        },
    };
    for (const auto& prelude : preludes) {
        prelude();
        // Lets a delay that is still running come to its end, so the poll below is timed from an
        // idle engine.
        ASSERT_TRUE(queue.Flush());
        reports.clear();

        queue->CmdqPollRegBits(queue, kPolled, 1, 1, true);
        MarkAndKick(queue);
        // If the limit of 3 ms or the timer of a delay were still set, the time would be far from
        // the usual 1083164 us.
        EXPECT_NEAR(MicrosecondsUntilTimeout(queue), Microseconds(kUsualLimit), 200);
        board.Run(1ms);
        // Shows that the interrupt is enabled again; if it were still masked, the timeout would go
        // unreported.
        EXPECT_EQ(reports.size(), 1u);
        queue->CmdqResetEngine(queue);
    }
}

TEST_F(CmdqTiming, ASequenceIsQueuedWholeOrNotAtAll) {
    // 80 bytes are ten slots, too few for the nine commands of a delay, since a ring can't be
    // filled to its last slot. The room has to be checked for the whole sequence first: half of it
    // would leave the timer changed for later polls.
    const CmdqRig queue(board, {.ringBytes = 80});
    EXPECT_EQ(queue->CmdDelay(queue, 1000), -1);
    EXPECT_EQ(queue->CmdqPollRegBits_ByTime(queue, kPolled, 0, 1, true, 1000), -1);
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), 0u);
}

}  // namespace
}  // namespace vemo::test
