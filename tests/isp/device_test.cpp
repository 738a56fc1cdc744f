// The platform device, its clock and its nodes.
#include <gmock/gmock.h>

#include "tests/isp/isp_rig.h"

// Loads the driver on a simulated Board, drives it as the kernel and user space would (suspend and
// resume, node writes, ioctls), then checks the simulated clock, registers, interrupt line and
// log. Each test makes a Board of its own, so its log and counters start afresh. The two globals
// below belong to the driver and are set directly, so a test must set them before the load or
// resume that is to use them.
extern "C" u32 g_u32PreSetClkRate;
extern "C" s32 g_s32PreSetClkIdx;

namespace vemo::test {
namespace {

constexpr const char* kClockFile = "/sys/class/velq/isp0/isp_clk";

void SuspendAndResume(Board& board) {
    for (const auto& [driver, devices] : board.system.drivers) {
        if (std::string_view(driver->name) == "isp") {
            EXPECT_EQ(driver->suspend(devices.at(0)), 0);
            // The clock has to be off between the two calls; what it comes back to after resume is
            // for the caller to check.
            EXPECT_FALSE(board.chip.clocks.At("clk_isp").IsOn());
            EXPECT_EQ(driver->resume(devices.at(0)), 0);
        }
    }
}

TEST(IspDevice, AProbeThatRunsOutOfMemoryLeavesAClosedHandleAndNothingElse) {
    u32 closed = 0;
    ForEachFailedAllocation([&](Board& board) {
        board.Load();
        IspDrvHandle* handle = DrvIsp_GetHandle();
        // Some failed allocations do not keep the driver from opening. Those rounds prove nothing
        // here and are left out of the count.
        if (DrvIsp_IsOpen(handle)) {
            return;
        }
        ++closed;
        EXPECT_FALSE(NodeExists("/dev/isp"));
        EXPECT_FALSE(board.chip.clocks.At("clk_isp").IsOn());
        // Sampled before the calls on the closed handle, so that an equal count afterwards shows
        // they failed without touching a register.
        const u64 accesses = board.system.registerAccesses;
        u32 state = 0;
        EXPECT_EQ(DrvIsp_CheckIrq(handle, kIspIrqCheckFrame, &state), -1);
        EXPECT_EQ(DrvIsp_Resume(), -1);
        EXPECT_EQ(board.system.registerAccesses, accesses);
    });
    // Without this the test would pass even if every round had returned early.
    EXPECT_GE(closed, 2u);
}

TEST(IspDevice, TheClockFollowsParametersAndItsFileThroughASuspend) {
    Board board;
    const sim::BoardClock& clock = board.chip.clocks.At("clk_isp");
    board.Load();
    EXPECT_TRUE(clock.IsOn());
    EXPECT_EQ(clock.Rate(), 320'000'000u);

    // One index below the range and the first one above it: 7 is the highest valid index.
    for (const s32 index : {-7, 8}) {
        g_s32PreSetClkIdx = index;
        SuspendAndResume(board);
        EXPECT_TRUE(board.Logged("clock idx [" + std::to_string(index) + "] over max [8]"));
    }
    // With the index at -1, resume picks 432 MHz rather than the 320 MHz seen after the load.
    g_s32PreSetClkIdx = -1;
    SuspendAndResume(board);
    EXPECT_EQ(clock.Rate(), 432'000'000u);

    WriteNode(kClockFile, "172800000\n");
    // The clock index sits in the register from bit 10 up: 172.8 MHz is index 6, so 6 << 10 =
    // 0x1800.
    EXPECT_EQ(board.chip.registers.Peek(0x1038C2), 6u << 10);
    WriteNode(kClockFile, "200000000\n");
    EXPECT_TRUE(board.Logged("Can't find clock idx, desired rate [200000000] Hz"));
    // The accepted rate must survive the suspend, and the refused 200 MHz must not have replaced
    // it.
    SuspendAndResume(board);
    EXPECT_TRUE(clock.IsOn());
    EXPECT_EQ(clock.Rate(), 172'800'000u);
    EXPECT_EQ(ReadNode(kClockFile), "172800000\n");

    WriteNode(kClockFile, "0\n");
    EXPECT_EQ(board.chip.registers.Peek(0x1038C2), 1u << 8);
    // The argument is read by its size: 7 is already an index, 216 is in MHz and 172800000 in Hz.
    // 8 is the first number too large for an index.
    EXPECT_EQ(DrvIsp_GetClockIdxByRate(216), 5);
    EXPECT_EQ(DrvIsp_GetClockIdxByRate(172'800'000), 6);
    EXPECT_EQ(DrvIsp_GetClockIdxByRate(100), -1);
    EXPECT_EQ(DrvIsp_GetClockIdxByRate(7), 7);
    EXPECT_EQ(DrvIsp_GetClockIdxByRate(8), -1);  // 8 MHz
}

TEST(IspDevice, APresetRateHoldsAtTheProbe) {
    Board board;
    // Must come before Load, since the probe is what reads it.
    g_u32PreSetClkRate = 384'000'000;
    board.Load();
    EXPECT_EQ(board.chip.clocks.At("clk_isp").Selected(), 2u);
}

TEST(IspDevice, TheDriverCanServeItsOwnInterrupt) {
    Board board;
    sim::Isp& model = board.chip.Get<sim::Isp>();
    board.Load();
    DrvIsp_Resume();
    WriteNode("/dev/isp", "isp_isr\n");
    WriteNode("/dev/isp", "isp_isr\n");
    EXPECT_EQ(board.CountInLog("== Register ISR 148 Good =="), 1u);

    // Raises one frame start and returns the running total, so an unchanged total means that the
    // interrupt was not counted.
    const auto countAfterFrameStart = [&] {
        model.Interrupts().Raise(sim::IspInterrupts::kFrameStart);
        board.Run(1ms);
        return DrvIsp_GetSensorFrameCount();
    };
    EXPECT_EQ(countAfterFrameStart(), 1u);

    WriteNode("/dev/isp", "isp_isr_toggle");
    const auto& own = board.system.irqs.at(sim::Isp::kIrqLine).handlers.at(0);
    // Called directly while toggled off, the handler must disown the interrupt rather than claim
    // it.
    EXPECT_EQ(own.function(sim::Isp::kIrqLine, own.cookie), CAM_IRQ_NONE);
    WriteNode("/dev/isp", "isp_isr_toggle");
    EXPECT_EQ(countAfterFrameStart(), 2u);
    WriteNode("/dev/isp", "isp_irq_mask");
    EXPECT_EQ(countAfterFrameStart(), 2u);
}

TEST(IspDevice, ARefusedLineIsNotAskedForAgain) {
    Board board;
    board.Load();
    const auto other = [](u32, void*) -> int { return CAM_IRQ_HANDLED; };
    ASSERT_EQ(CamOsIrqRequest(DrvIsp_GetIrqNum(), other, 0, "other", nullptr), 0);
    WriteNode("/dev/isp", "isp_isr");
    // The line is free again here, so a second request would succeed. One failure and no success
    // in the log show that none was made.
    CamOsIrqFree(DrvIsp_GetIrqNum(), nullptr);
    WriteNode("/dev/isp", "isp_isr");
    EXPECT_EQ(board.CountInLog("[ISP] isp interrupt failed"), 1u);
    EXPECT_EQ(board.CountInLog("Good =="), 0u);
}

TEST(IspDevice, CommandsAndIoctls) {
    Board board;
    IspRig isp(board);
    EXPECT_TRUE(NodeExists("/sys/class/misc/isp/isp0"));
    OpenDevice device("/dev/isp");
    device.Write("log_en 8 1");
    // Lacks its second number, so the mask must stay at the 8 set by the line before.
    device.Write("log_en 3");
    EXPECT_EQ(IspLogGetEn(), 8u);
    // An oversized write is still reported as wholly consumed.
    EXPECT_EQ(device.Write(std::string(5000, 'x')), 5000);
    board.system.userCopies.FailNth(1);
    EXPECT_EQ(device.Write("log_en 1 1"), -CAM_EFAULT);

    // Height comes before width: the log line below shows 640 as W and 480 as H.
    std::array<u32, 5> output{0, 0, 480, 640, 0xABC};
    EXPECT_EQ(device.Ioctl(0x4908, output), 0);
    EXPECT_TRUE(board.Logged("ISP output wdma: W=640 , H=480, BufAddr=0xABC\n"));
    EXPECT_EQ(device.Ioctl(0x4901, output), -CAM_EFAULT);
    // Differs from 0x4901 only in the upper byte, the ioctl type, which is enough for it to be
    // refused.
    EXPECT_EQ(device.Ioctl(0x4A01), -CAM_ENOTTY);
    EXPECT_EQ(device.Ioctl(0x4905), 0);
    EXPECT_EQ(device.Ioctl(0x4902), 0);
    EXPECT_TRUE(board.Logged("[rt]0xf00-"));
    EXPECT_EQ(isp.Register(0x130200), 0u);
}

TEST(IspDevice, TheTimeRecordIsCutAtItsEnd) {
    Board board;
    board.Load();
    board.TakeLog();
    IspLogPrintTimeStamp("unseen");
    IspLogSetEn(kIspLogTimeRecord | kIspLogTimeStamp, true);  // the record wins
    for (u32 n = 0; n < 100; ++n) {
        IspLogPrintTimeStamp("mark");
    }
    EXPECT_EQ(board.Log(), "");
    IspLogPrintTimeRec();
    IspLogPrintTimeRec();
    // Covers both prints. As 511 is odd, it cannot be two equal copies: the second call does not
    // repeat the record.
    EXPECT_EQ(board.Log().size(), 511u);
}

}  // namespace
}  // namespace vemo::test
