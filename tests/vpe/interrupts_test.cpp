// What the upper layer's handler is told, and the statistics that come of it.
#include "tests/vpe/fixture.h"

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Input = sim::Scaler::Input;

class Interrupts : public ScalerTest {
protected:
    // Lets 100 us pass first, so that a queue kicked just before is already waiting when the image
    // comes, then runs until the queue has nothing left. A failed ASSERT leaves this helper alone
    // and the calling test goes on.
    void StreamFrame(Input input) {
        board.Run(100us);
        scaler.model.Stream(input, sim::Image(32, 4));
        ASSERT_TRUE(queue.RunUntilIdle());
    }

    CmdqRig queue{board};
    Canvas picture{kSclFormatNv12, 32, 4};
};

TEST_F(Interrupts, EachInputHasItsOwnLineAndCounts) {
    struct Case {
        u32 mode;
        u32 device;
        u32 port;
        const char* file;
        u32 mask;  // the register of the input's group and the bit of its end
        u16 end;
        u32 betweenFrames;  // the register and the bit that an end sets
        u16 bit;
    };
    const Case cases[] = {
        {kSclInputIsp, 0, 0, "ints", 0x121040, 0x0100, 0x121AB2, 2},
        {kSclInputVif, 0, 1, "vif_ints", 0x121048, 0x0200, 0x121DB2, 2},
        {kSclInputMemory, 0, 2, "m2m_ints", 0x121050, 0x0400, 0x121CB2, 1},
        {kSclInputMemory, 1, 3, "dip_ints", 0x121058, 0x0800, 0x121CB4, 1},
    };
    for (const auto [mode, device, port, file, mask, end, betweenFrames, bit] : cases) {
        SCOPED_TRACE(file);
        // The handler's list is held by reference, bound before the frames run and read after
        // them. Each case expects exactly six entries, so nothing may carry over from the case
        // before.
        const auto& reports =
            scaler.Serve({.mode = kSclIrqModeAllEvents, .inputMode = mode, .inputDevice = device, .ports = 1u << port});
        ScalerInstance instance({32, 4, mode, device, 1u << port});
        ASSERT_TRUE(instance.Use(kSclPortInput, picture) && instance.Use(port, picture));
        for (u32 frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(instance.Run(queue) && queue.Kick() > 0);
            if (mode != kSclInputMemory) {
                StreamFrame(mode == kSclInputIsp ? Input::Isp : Input::Vif);
            }
            ASSERT_TRUE(queue.RunUntilIdle());
        }
        // Three frames, each with its start and its end reported apart. Were the two to arrive
        // together, one entry would hold both bits and read 3.
        EXPECT_THAT(reports, ElementsAre(1, 2, 1, 2, 1, 2));
        EXPECT_EQ(Register(mask) & end, 0u) << "the end is not masked";
        EXPECT_EQ(Register(betweenFrames) & bit, bit) << "between frames";

        // A finished port is counted by the next event.
        ASSERT_TRUE(instance.Process(queue));
        queue->CmdqAbortBuffer(queue);
        const std::string text = Read(file);
        EXPECT_THAT(text, HasSubstr("Vsync Count       [3]\nScl Done Count    [3]\n"));
        EXPECT_THAT(text, HasSubstr("Port Done Cnt [3]"));
        EXPECT_THAT(text, HasSubstr(sim::Format("Active Addr   [%x]", Raw(picture.address[0]))));
        board.system.unprivilegedReader = true;  // who may not see bus addresses
        EXPECT_THAT(Read(file), HasSubstr("Active Addr   [0]\n"));
        board.system.unprivilegedReader = false;
    }
    // The ISP's count stood at 3 since the first case. A zero written to another input's file
    // brings it to 0, so the write is not confined to its own input.
    Write("rot_ints", "0");
    EXPECT_THAT(Read("ints"), HasSubstr("Vsync Count       [0]"));
}

TEST_F(Interrupts, OnlyTheEndOfAFrameIsReportedUnlessAllEventsAreAskedFor) {
    ScalerInstance instance(FromIsp(32, 4, 0b10));
    ASSERT_TRUE(instance.Use(1, picture, kSclWdmaLowLatency));
    const auto runFrame = [&] {
        ASSERT_TRUE(instance.Run(queue) && queue.Kick() > 0);
        StreamFrame(Input::Isp);
    };
    SclIrqConfig config{.ports = 0b10, .matchLinePorts = 0b10, .enable = true};
    const auto& reports = scaler.Serve(config);
    EXPECT_FALSE(VemoVpeSclEnableIrq(&config));
    runFrame();

    const SclIrqConfig off{};
    config.mode = kSclIrqModeAllEvents;
    // A changed mode has to go through off and on, because an enable is refused while the
    // interrupt is already on, as the line above shows.
    ASSERT_TRUE(VemoVpeSclEnableIrq(&off) && VemoVpeSclEnableIrq(&config));
    runFrame();
    ASSERT_TRUE(VemoVpeSclEnableIrq(&off));
    runFrame();
    // One entry for the first frame, whose start and match line stay unreported; two for the
    // second, where the match line arrives together with the end; none for the third, which runs
    // with the interrupt off.
    EXPECT_THAT(reports, ElementsAre(kSclEventFrameDone, kSclEventVsync, kSclEventFrameDone | kSclEventMatchLine1));
    EXPECT_FALSE(board.Logged("not Supported"));
}

TEST_F(Interrupts, AMemoryInputOfAnUnknownDeviceIsTheIsp) {
    const SclIrqConfig unknown{.inputMode = kSclInputMemory, .inputDevice = 2, .enable = true};
    const SclIrqConfig isp{.inputMode = kSclInputIsp, .enable = true};
    u32 irq = 0;
    u32 ispIrq = 0;
    ASSERT_TRUE(VemoVpeSclGetIrqNum(&irq, &unknown) && VemoVpeSclGetIrqNum(&ispIrq, &isp));
    EXPECT_EQ(irq, ispIrq);
    ASSERT_TRUE(VemoVpeSclEnableIrq(&unknown));
    EXPECT_FALSE(VemoVpeSclEnableIrq(&isp)) << "already enabled";
}

// Only when it is asked for; otherwise both are reported and counted at once.
TEST_F(Interrupts, AnEndThatMeetsAStartIsCountedByTheNextInterrupt) {
    struct Case {
        u32 mode;
        u32 countedAtOnce;
        u32 next;
    };
    for (const auto [mode, countedAtOnce, next] :
         {Case{kSclIrqModeAllEvents | kSclIrqModeDetailed, 0, kSclEventFrameDone}, {kSclIrqModeAllEvents, 1, 0}}) {
        SCOPED_TRACE(mode);
        SclIrqConfig config{.mode = mode, .enable = true};
        ASSERT_TRUE(VemoVpeSclEnableIrq(&config));
        {
            // The instance closes before the status is polled, and no handler is served meanwhile,
            // so the start and the end are both still pending at the first check.
            ScalerInstance instance(FromIsp(32, 4));
            ASSERT_TRUE(instance.Use(0, picture) && instance.Run(queue) && queue.Kick() > 0);
            StreamFrame(Input::Isp);
        }

        EXPECT_EQ(VemoVpeSclCheckIrq(&config), kSclEventVsync | kSclEventFrameDone);
        EXPECT_THAT(Read("ints"), HasSubstr(sim::Format("Scl Done Count    [%u]", countedAtOnce)));
        EXPECT_EQ(VemoVpeSclCheckIrq(&config), next);
        EXPECT_EQ(VemoVpeSclCheckIrq(&config), 0u);
        // Clears the counts for the next row, which expects exactly 1 and would otherwise find the
        // end counted here as well.
        Write("ints", "0");
        config.enable = false;
        ASSERT_TRUE(VemoVpeSclEnableIrq(&config));
    }
}

TEST_F(Interrupts, AFrameThatFindsTheQueueIdleIsLate) {
    scaler.Serve({.mode = kSclIrqModeAllEvents, .ports = 1});
    ScalerInstance instance(FromIsp(32, 4));
    // Both frames are recorded before the kick. The first finds an empty queue and is late without
    // a drop; the second finds the first one waiting and is in time.
    ASSERT_TRUE(instance.Use(0, picture) && instance.Run(queue) && instance.Run(queue) && queue.Kick() > 0);
    board.Run(100us);
    SclActiveBufInfo active[kSclPortIds];
    VemoVpeSclGetActiveBuf(active);
    EXPECT_EQ(std::pair(active[0].address[1], active[0].active), std::pair(u64{Raw(picture.address[1])}, 1u));

    scaler.model.Stream(Input::Isp, sim::Image(32, 4));
    board.Run(2ms);
    StreamFrame(Input::Isp);
    board.Run(150ms);
    // This image meets no recorded frame, so the Process after it is the one counted as late with
    // a drop.
    scaler.model.Stream(Input::Isp, sim::Image(32, 4));
    board.Run(100us);
    ASSERT_TRUE(instance.Process(queue));

    const std::string text = Read("ints");
    EXPECT_THAT(text, HasSubstr("Process Late not Drop Count [1]\nProcess Late and Drop Count [1]\n"));
    EXPECT_THAT(text, HasSubstr("100 ~ 110 ms Count [1]"));
}

// The end of the running frame marks the queue idle, but a frame that waits behind it has not started yet: the frame
// that comes then is in time. Only the first frame, which found the queue empty, is late.
TEST_F(Interrupts, AFrameThatFindsAnotherWaitingInTheQueueIsInTime) {
    const std::tuple<u32, Input, const char*> cases[] = {{kSclInputIsp, Input::Isp, "ints"},
                                                         {kSclInputVif, Input::Vif, "vif_ints"}};
    for (const auto& [mode, streamed, file] : cases) {
        SCOPED_TRACE(file);
        ScalerInstance instance({32, 4, mode, 0, 1});
        ASSERT_TRUE(instance.Use(0, picture) && instance.Run(queue) && queue.Kick() > 0);
        board.Run(100us);
        ASSERT_TRUE(instance.Process(queue) && VemoVpeSclSetWaitDone(instance, queue, 0));
        StreamFrame(streamed);
        // By now the first frame has ended, and the second is recorded but has not run. Judged by
        // the idle mark alone, this third frame would count as late too.
        ASSERT_TRUE(instance.Process(queue));
        queue->CmdqAbortBuffer(queue);

        const std::string text = Read(file);
        EXPECT_THAT(text, HasSubstr("In Process Count  [3]\nProcess Fence     [1]\n"));
        EXPECT_THAT(text, HasSubstr("Process Late not Drop Count [1]\nProcess Late and Drop Count [0]\n"));
    }
}

TEST_F(Interrupts, RatesAreWorkedOutOverAThousandFrames) {
    scaler.Serve({.ports = 1});
    ScalerInstance instance(FromIsp(32, 4));
    ASSERT_TRUE(instance.Use(0, picture));
    const Time start = board.Now();
    for (u32 frame = 1; frame <= 2000; ++frame) {
        ASSERT_TRUE(instance.Process(queue));
        queue->CmdqAbortBuffer(queue);
        // Waits up to a fixed grid from the start, so that time spent inside Process does not add
        // up. A thousand frames of 39.9 ms take 39.9 s, which is 25.06 frames a second; the file
        // shows 25.0, so the further digits are cut off, where rounding would give 25.1.
        board.Run(start + frame * 39900us - board.Now());
    }
    EXPECT_THAT(Read("ints"), HasSubstr("Process Fps   [25.0]"));
    const std::string counts = Read("inst");
    EXPECT_THAT(counts, HasSubstr("Port Process TotalCnt [2000]\nPort Process Fps      [25.0]"));
    EXPECT_EQ(counts.find("Port Type"), counts.rfind("Port Type")) << "only the one port that the type serves";
}

}  // namespace
}  // namespace vemo::test
