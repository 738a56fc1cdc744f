// Collected writes, on their way through the real command queue.
#include "tests/cmdq/cmdq_rig.h"
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

using Registers = std::map<u32, u32>;

// A whole bring-up of both devices, with the write-back DMA between them.
Registers BringUp(u32 firstDevice, VemoDispRegAccess mode, bool force = false) {
    Board board;
    StartDisplay(board);
    CmdqRig queue(board, {.force = force});
    const auto play = [&](VemoDispHandle object) {
        FlipRegisters(object, queue);
        EXPECT_TRUE(force || queue.Flush());
    };

    std::array<VemoDispHandle, 2> devices{};
    for (const u32 id : {firstDevice, 1 - firstDevice}) {
        devices[id] = MakeDevice(id);
        SetAccess(devices[id], mode, queue);
        play(devices[id]);
    }
    for (const u32 id : {0, 1}) {
        VemoDispHandle device = devices[id];
        StartOutput(device, id == 0 ? VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA : VEMO_DISP_INTF_TTL);
        const VemoDispPictureParam picture{{VEMO_DISP_CSC_BT601_TO_RGB_PC, 40 + id, 60, 70, 30 + id}, 80};
        MustSucceed(VEMO_DISP_DeviceSetLcdParam(device, &picture));
        const std::vector<u8> curve(VEMO_DISP_GAMMA_POINTS, 0x10 + id);
        const VemoDispGammaParam gamma{1, VEMO_DISP_GAMMA_POINTS, curve.data(), curve.data(), curve.data()};
        MustSucceed(VEMO_DISP_DeviceSetGammaParam(device, &gamma));

        VemoDispHandle layer = MakeLayer(2 * id, device);
        VemoDispHandle port = MakePort(layer, 3, {{16, 8, 640, 360}, 320, 180});
        const VemoDispVideoLayerAttr size{.width = 1920, .height = 1080};
        const VemoDispVideoFrame frame = Nv12Frame(0x100000 << id, 0x400000 << id, 320);
        MustSucceed(VEMO_DISP_VideoLayerSetAttr(layer, &size));
        MustSucceed(VEMO_DISP_InputPortFlip(port, &frame));
        play(device);
    }
    VemoDispHandle dma = MakeDma(devices[0], devices[1]);
    play(dma);
    SetAccess(dma, mode, queue);
    const VemoDispDmaAttr attr{.inputWidth = 1920, .inputHeight = 1080, .outputWidth = 960, .outputHeight = 540};
    const VemoDispDmaBufferAttr buffer{1, {0x800000}, {1920}};
    MustSucceed(VEMO_DISP_DmaSetAttr(dma, &attr));
    MustSucceed(VEMO_DISP_DmaSetBufferAttr(dma, &buffer));
    play(dma);
    board.Run(2 * sim::Display::kFramePeriod);
    EXPECT_FALSE(board.Logged("\033[1;31m")) << board.Log();

    Registers registers;
    for (const auto& [first, last] : {std::pair{0x103700, 0x1038A0}, {0x113700, 0x1179FE}, {0x145A00, 0x145BFE}}) {
        for (const auto& entry : board.chip.registers.Snapshot(first, last)) {
            registers.insert(entry);
        }
    }
    // Status that depends on the moment, and the marks that only a queue leaves.
    for (const u32 address : {0x115004, 0x116004, 0x115084, 0x116084, 0x11721E, 0x11771E}) {
        registers.erase(address);
    }
    return registers;
}

TEST(SameCalls, LeaveTheSameRegistersByCpuAndByQueueWithEitherDeviceFirst) {
    const Registers byCpu = BringUp(0, VEMO_DISP_ACCESS_CPU);
    EXPECT_EQ(byCpu.at(0x115302), 0x1010);
    EXPECT_EQ(byCpu.at(0x116302), 0x1111);
    EXPECT_THAT(BringUp(1, VEMO_DISP_ACCESS_CPU), testing::ContainerEq(byCpu));
    EXPECT_THAT(BringUp(0, VEMO_DISP_ACCESS_CMDQ), testing::ContainerEq(byCpu));
    EXPECT_THAT(BringUp(1, VEMO_DISP_ACCESS_CMDQ), testing::ContainerEq(byCpu));
    EXPECT_THAT(BringUp(0, VEMO_DISP_ACCESS_CMDQ, true), testing::ContainerEq(byCpu));
}

class Queue : public DisplayTest {
protected:
    CmdqRig queue{board};
};

TEST_F(Queue, ShowsOneFrameForEachVerticalSync) {
    // Device 1 goes first, while the events of device 0 are still masked.
    for (const u32 id : {1, 0}) {
        SCOPED_TRACE(id);
        VemoDispHandle device = MakeDevice(id);
        StartOutput(device, VEMO_DISP_INTF_HDMI);
        VemoDispHandle port = MakePort(MakeLayer(2 * id + 1, device), 0, {{0, 0, 64, 64}, 64, 64});
        const u32 lumaRegister = id == 0 ? 0x117344 : 0x117844;
        const u32 top = id == 0 ? 0x115000 : 0x116000;
        auto& eventClears = board.chip.registers.Trace(top + 0x80, top + 0x80);
        const auto& flipMarks = board.chip.registers.Trace(0x11721E + 0x500 * id, 0x11721E + 0x500 * id);
        queue->ClearTriggerEvent(queue);
        for (const u32 luma : {0x100, 0x200, 0x300}) {
            const VemoDispVideoFrame frame = Nv12Frame(luma * 16, 0, 64);
            MustSucceed(VEMO_DISP_InputPortFlip(port, &frame));
            FlipRegisters(device, queue);
            WaitDone(device, queue);
        }
        EXPECT_EQ(Reg(lumaRegister), 0) << "nothing runs before the kick-off";

        // Into the middle of a frame.
        board.Run(sim::Display::kFramePeriod * 3 / 2 - board.Now() % sim::Display::kFramePeriod);
        ASSERT_GT(queue.Kick(), 0);
        for (const u32 luma : {0x100, 0x200, 0x300}) {
            RunFrames(1);
            EXPECT_EQ(model.Shown(lumaRegister), luma);
        }
        EXPECT_TRUE(queue.Engine().IsIdle());
        // Before each wait and after it.
        EXPECT_THAT(eventClears,
                    testing::AllOf(testing::SizeIs(6), testing::Each(testing::Field(&sim::RegisterWrite::mask, 0x2))));
        EXPECT_TRUE(std::ranges::any_of(flipMarks, [](const auto& write) { return sim::BitOf(write.value, 8); }));
        EXPECT_EQ(Bits(0x11721E + 0x500 * id, 8, 8), 0) << "no flip is left waiting";
    }
    EXPECT_THAT(ReadNode("/sys/class/velq/kdisp/dbgmg"), testing::HasSubstr("WaitCnt:3, FlipCnt:3\nCmdq_1::"));
}

TEST_F(Queue, GivesARunningCaptureItsNextBufferOnlyWhenTheFrameIsWritten) {
    VemoDispHandle source = MakeCpuDevice(1);
    VemoDispHandle dma = MakeDma(source, MakeCpuDevice(0));
    const VemoDispDmaAttr attr{.inputWidth = 64, .inputHeight = 48, .outputWidth = 64, .outputHeight = 48};
    MustSucceed(VEMO_DISP_DmaSetAttr(dma, &attr));
    for (const u32 address : {0x1000, 0x8000}) {
        const VemoDispDmaBufferAttr buffer{1, {address}, {128}};
        MustSucceed(VEMO_DISP_DmaSetBufferAttr(dma, &buffer));
        FlipRegisters(dma, queue);
        ASSERT_GT(queue.Kick(), 0);
        board.Run(1ms);
        EXPECT_EQ(AddressAt(0x115810), 0x1000);
    }
    RunFrames(1);
    EXPECT_EQ(AddressAt(0x115810), 0x8000);
}

// The frame markers come from the panel, or from the bus itself when the panel gives none.
struct McuPanel {
    u32 interfaces;
    u32 ownMarkers;  // 0x115412 bit 9 between frames
};

class McuQueue : public Queue, public testing::WithParamInterface<McuPanel> {};

// Held in reset, the device has no active area: a flip that waited for one would hold the queue for its 2 s time-out.
TEST_P(McuQueue, LetsThePanelRunForOneFrame) {
    VemoDispHandle device = MakeDevice(0);
    StartOutput(device, GetParam().interfaces);
    FlipRegisters(device, queue);
    WaitDone(device, queue);
    ASSERT_GT(queue.Kick(), 0);

    board.Run(1ms);
    EXPECT_EQ(Bits(0x115000, 8, 15), 0) << "running while the bus takes the frame";
    EXPECT_EQ(Bits(0x115412, 9, 9), 0) << "waiting for the marker of the next frame";
    ASSERT_TRUE(queue.RunUntilIdle());
    EXPECT_EQ(Bits(0x115000, 8, 15), 1) << "held again";
    // The driver counts frames and markers for as long as it stays loaded.
    const u32 marks = Bits(0x115060, 8, 15);
    EXPECT_TRUE(marks != 0 && marks >> 4 == (marks & 0xF)) << "one marker for each frame: " << marks;
    EXPECT_EQ(Bits(0x115412, 9, 9), GetParam().ownMarkers);
    EXPECT_EQ(Reg(0x115416) & 0x201, 0) << "both events are cleared";
}

INSTANTIATE_TEST_SUITE_P(Interfaces, McuQueue,
                         testing::Values(McuPanel{VEMO_DISP_INTF_MCU, 0}, McuPanel{VEMO_DISP_INTF_MCU_NO_FLM, 1}));

// A parallel panel's timing sync is dropped after each wait, whoever has turned it on.
TEST_F(Queue, TurnsTheTimingSyncOfAParallelPanelOffAfterTheWait) {
    VemoDispHandle device = MakeDevice(1);
    StartOutput(device, VEMO_DISP_INTF_TTL);
    board.chip.registers.Poke(0x115646, 0x10);
    FlipRegisters(device, queue);
    WaitDone(device, queue);
    ASSERT_GT(queue.Kick(), 0);
    ASSERT_TRUE(queue.RunUntilIdle());
    EXPECT_EQ(Bits(0x115646, 4, 4), 0);
}

// A batch leaves room for ten more commands behind it.
TEST_F(Queue, IsAskedForRoomForEachBatchAndTen) {
    static std::vector<std::pair<u32, u32>> batches;  // asked for, written
    static u32 asked;
    static CmdqInterface real;
    batches.clear();
    real = *queue.Get();
    CmdqInterface spy = real;
    spy.CheckBufAvailable = [](CmdqInterface* self, u32 count) {
        return asked = count, real.CheckBufAvailable(self, count);
    };
    spy.WriteRegCmdqMaskMulti = [](CmdqInterface* self, const CmdqMaskedWrite* entries, u32 count) {
        batches.emplace_back(asked, count);
        return real.WriteRegCmdqMaskMulti(self, entries, count);
    };
    FlipRegisters(MakeDevice(0), &spy);
    ASSERT_FALSE(batches.empty());
    for (const auto& [room, written] : batches) {
        EXPECT_EQ(room, written + 10);
    }
}

TEST_F(Queue, IsResetWhenItHasStoppedAndGivenUpOnWhenItStaysFull) {
    static int resets;
    resets = 0;
    CmdqInterface stuck = *queue.Get();
    stuck.CheckBufAvailable = [](CmdqInterface*, u32) { return 0u; };
    stuck.ReadStatusCmdq = [](CmdqInterface*, u32* status) { return *status = kCmdqStatusWaitTimeout, 0; };
    stuck.CmdqResetEngine = [](CmdqInterface*) { return ++resets, 0; };

    FlipRegisters(MakeDevice(0), &stuck);
    EXPECT_GT(resets, 0);
    EXPECT_TRUE(board.Logged("No Cmdq Space"));
}

using CpuFlush = DisplayTest;

// The lock poll shares its place with the delay before it, and both are played.
TEST_F(CpuFlush, KeepsToThePollsAndTheirSleeps) {
    const struct {
        sim::Display::DacFault fault;
        u32 ms;  // 200 sleeps of the 2 s time-out / 10,000 in us when the lock never comes
    } cases[] = {{sim::Display::DacFault::NoLock, 40'000}, {sim::Display::DacFault::None, 0}};
    for (const auto& [fault, ms] : cases) {
        model.SetDacFault(fault);
        VemoDispHandle device = MakeDevice(0);
        StartOutput(device, VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);

        const Time start = board.Now();
        FlipRegisters(device);
        EXPECT_NEAR((board.Now() - start) / 1ms, ms, 50) << ms;
        EXPECT_EQ(Reg(0x11727E), 1) << "the writes behind the poll";
        VEMO_DISP_DeviceDestroyInstance(device);
    }
}

// Without collecting, the lock poll waits at once, and no longer than its time-out.
TEST_F(CpuFlush, PollsAtOnceInRegisterMode) {
    std::array<s64, 2> ms{};
    for (const auto fault : {sim::Display::DacFault::NoLock, sim::Display::DacFault::None}) {
        model.SetDacFault(fault);
        VemoDispHandle device = MakeCpuDevice(0);
        StartOutput(device, VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
        const Time start = board.Now();
        MustSucceed(SetTiming(device, VEMO_DISP_TIMING_1080P60));
        ms[fault == sim::Display::DacFault::None] = (board.Now() - start) / 1ms;
        VEMO_DISP_DeviceDestroyInstance(device);
    }
    EXPECT_NEAR(ms[0] - ms[1], 2000, 20);
    EXPECT_EQ(board.CountInLog("Polling TimeOut"), 2u) << "one for each timing without a lock";
}

// Only the queue's own mode collects; and neither mode forces the layers' writes through.
TEST_F(CpuFlush, IsWhatAnyModeButTheQueueMeans) {
    VemoDispHandle device = MakeDevice(0);
    SetAccess(device, static_cast<VemoDispRegAccess>(2));
    MustSucceed(VEMO_DISP_DeviceSetBackGroundColor(device, 0x55));
    EXPECT_EQ(Reg(0x115138), 0x55);
    EXPECT_EQ(Bits(0x1170FE, 9, 9) | Bits(0x1175FE, 9, 9), 0);
}

TEST_F(CpuFlush, PlaysTheWritesThatFitAndReportsTheRest) {
    VemoDispHandle device = MakeCpuDevice(0);
    SetAccess(device, VEMO_DISP_ACCESS_CMDQ);
    for (u32 color = 1; color <= 896 / 2 + 1; ++color) {
        MustSucceed(VEMO_DISP_DeviceSetBackGroundColor(device, color << 16 | (color & 0xFF00) | 0x55));
    }
    EXPECT_EQ(board.CountInLog("Cnt [896] over max [896]"), 2);
    FlipRegisters(device);
    EXPECT_EQ(Reg(0x115136), 896 / 2);
    EXPECT_EQ(Reg(0x115138), 0x55);
}

// Each timing of a VGA output beside HDMI waits for the DAC's PLL, with delays and a lock poll.
TEST_F(CpuFlush, KeepsThePollsThatFitAndReportsTheRest) {
    VemoDispHandle device = MakeCpuDevice(0);
    StartOutput(device, VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
    SetAccess(device, VEMO_DISP_ACCESS_CMDQ);
    for (int round = 0; round < 20; ++round) {
        MustSucceed(SetTiming(device, VEMO_DISP_TIMING_1080P60));
    }
    EXPECT_GT(board.CountInLog("CmdqPollCmd Cnt [32] over max [32]"), 0u);
    FlipRegisters(device);
}

}  // namespace
}  // namespace vemo::test
