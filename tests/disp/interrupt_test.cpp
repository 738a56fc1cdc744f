// The interrupts that the upper layer serves, the display's own, and the lock monitor that runs in it.
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

using DacFault = sim::Display::DacFault;

class Interrupts : public DisplayTest {
protected:
    // As the upper layer does. The two families of functions are alike, so those for a device serve the DMA too.
    void Serve(VemoDispHandle object, int& count) {
        u32 irq = 0;
        MustSucceed(VEMO_DISP_GetDevIrq(object, &irq));
        board.OnInterrupt(irq, [object, &count] {
            VemoDispIrqFlag flag{};
            MustSucceed(VEMO_DISP_GetDevIrqFlag(object, &flag));
            count += flag.flag != 0;
            MustSucceed(VEMO_DISP_ClearDevInterrupt(object, &flag));
        });
        EXPECT_EQ(VEMO_DISP_EnableDevIrq(object, irq + 1, 1), 0);
        MustSucceed(VEMO_DISP_EnableDevIrq(object, irq, 1));
    }

    int syncs = 0;
    int captures = 0;
};

TEST_F(Interrupts, ComeOnceAFrameAndTheDmaSharesItsLineWithTheTimeZone) {
    VemoDispHandle source = MakeCpuDevice(1);
    VemoDispHandle destination = MakeCpuDevice(0);
    VemoDispHandle dma = MakeDma(source, destination);
    SetAccess(dma, VEMO_DISP_ACCESS_CPU);
    const VemoDispDmaAttr attr{.inputWidth = 64, .inputHeight = 64, .outputWidth = 64, .outputHeight = 64};
    const VemoDispDmaBufferAttr buffer{1, {0x1000}, {128}};
    MustSucceed(VEMO_DISP_DmaSetAttr(dma, &attr));
    MustSucceed(VEMO_DISP_DmaSetBufferAttr(dma, &buffer));

    u32 zone = ~0u;
    MustSucceed(VEMO_DISP_DeviceGetTimeZone(source, &zone));
    EXPECT_EQ(zone, VEMO_DISP_ZONE_NONE);

    Serve(source, syncs);
    Serve(dma, captures);
    RunFrames(10);
    EXPECT_EQ(syncs, 10);
    EXPECT_EQ(captures, 10);
    MustSucceed(VEMO_DISP_DeviceGetTimeZone(source, &zone));
    EXPECT_EQ(zone, VEMO_DISP_ZONE_FRONT_PORCH);

    u32 irq = 0;
    MustSucceed(VEMO_DISP_GetDevIrqById(1, &irq));
    EXPECT_EQ(irq, 173);
    MustSucceed(VEMO_DISP_EnableDevIrq(source, irq, 0));
    RunFrames(2);
    EXPECT_EQ(syncs, 10);
    board.FreeInterrupts();
}

TEST_F(Interrupts, OfOthersOnTheSharedLineOutliveTheDevice) {
    VemoDispHandle device = MakeCpuDevice(0);
    board.OnInterrupt(174, [this] { ++captures; });
    MustSucceed(VEMO_DISP_DeviceDestroyInstance(device));
    RunFrames(2);
    EXPECT_EQ(captures, 0);

    board.chip.interrupts.Pulse(174);
    board.Run(1ms);
    EXPECT_EQ(captures, 1);
}

class LockMonitor : public DisplayTest {
protected:
    LockMonitor() {
        // The analogue set-up, as a boot loader leaves it.
        board.chip.registers.Poke(0x145B2A, 7);
        StartOutput(MakeCpuDevice(1), VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
        RunFrames(200);
    }

    int FramesUntilVgaIs(bool on) {
        int frames = 0;
        for (; model.IsVgaOn() != on && frames < 1000; ++frames) {
            RunFrames(1);
        }
        return frames;
    }
};

// Each loss is met with the limits that the last stable spell left, and the PLL is started again while it lasts.
TEST_F(LockMonitor, MutesWhileTheLockIsLostAndUnmutesWhenItHasHeld) {
    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        ASSERT_TRUE(model.IsVgaOn());
        model.SetDacFault(DacFault::NoLock);
        EXPECT_EQ(FramesUntilVgaIs(false), 1 + 16) << "the first frame counts as a slip";
        EXPECT_EQ(Reg(0x103CEE), 0) << "the sync pads";
        auto& restarts = board.chip.registers.Trace(0x11502A, 0x11502A);
        restarts.clear();
        RunFrames(15);
        EXPECT_THAT(restarts, testing::IsEmpty()) << "the raised limit holds the first restart back";
        RunFrames(300);
        EXPECT_FALSE(model.IsVgaOn());
        EXPECT_THAT(restarts, testing::Not(testing::IsEmpty()));

        model.SetDacFault(DacFault::None);
        EXPECT_EQ(FramesUntilVgaIs(true), 121);
        EXPECT_EQ(Bits(0x115060, 1, 1), 0) << "no FIFO to reset";
    }
}

TEST_F(LockMonitor, MutesAPllThatKeepsSlippingButNeverResetsIt) {
    auto& restarts = board.chip.registers.Trace(0x11502A, 0x11502A);
    auto& resets = board.chip.registers.Trace(0x145B02, 0x145B02);
    model.SetDacFault(DacFault::Slipping);
    EXPECT_EQ(FramesUntilVgaIs(false), 16);
    RunFrames(300);
    EXPECT_THAT(restarts, testing::IsEmpty());
    EXPECT_THAT(resets, testing::IsEmpty());
    model.SetDacFault(DacFault::None);
    EXPECT_EQ(FramesUntilVgaIs(true), 121);
}

TEST_F(LockMonitor, CuresAFifoThatKeepsRunningOverByAReset) {
    const auto& fifoControl = board.chip.registers.Trace(0x115060, 0x115060);
    model.SetDacFault(DacFault::WrongPhase);
    EXPECT_EQ(FramesUntilVgaIs(false), 6);
    EXPECT_EQ(Bits(0x115060, 2, 3), 0) << "and let go again";
    // On to the 31st bad frame, one more that ends the reset, and then the clean ones.
    EXPECT_EQ(FramesUntilVgaIs(true), 31 - 6 + 1 + 121);
    EXPECT_TRUE(std::ranges::any_of(fifoControl, [](const auto& write) { return sim::BitsOf(write.value, 2, 3) == 3; }))
        << "the faults are cleared as they are seen";
    EXPECT_EQ(Bits(0x115060, 1, 1), 1) << "the FIFO is reset as the picture comes back";
}

TEST_F(LockMonitor, LetsAShortDisturbancePass) {
    for (int burst = 0; burst < 3; ++burst) {
        model.SetDacFault(DacFault::NoLock);
        RunFrames(10);
        EXPECT_TRUE(model.IsVgaOn());
        model.SetDacFault(DacFault::None);
        RunFrames(125);
    }
    // Until it is stable again, the FIFO too is given the raised limit.
    model.SetDacFault(DacFault::NoLock);
    RunFrames(1);
    model.SetDacFault(DacFault::WrongPhase);
    EXPECT_EQ(FramesUntilVgaIs(false), 31);
}

// Alone, the DAC runs on its own synthesiser: its PLL never locks, and nothing watches it.
TEST_F(Interrupts, LeaveAVgaOutputWithoutHdmiUnwatched) {
    board.chip.registers.Poke(0x145B2A, 7);
    StartOutput(MakeCpuDevice(1), VEMO_DISP_INTF_VGA);
    RunFrames(200);
    EXPECT_TRUE(model.IsVgaOn());
    EXPECT_EQ(Bits(0x11727E, 0, 1), 0);
}

}  // namespace
}  // namespace vemo::test
