// The probe, the clocks, /proc and sysfs.
#include "tests/jpe/scene.h"

// With this driver switch at 0 the clock keeps running after a picture has been collected.
extern "C" u32 clk_gating;

namespace vemo::test {
namespace {

using testing::HasSubstr;
using JpeNodes = JpeTest;

TEST_F(JpeNodes, TheClockRunsAtTheChosenRateWhileThereIsAPicture) {
    const sim::BoardClock& clock = board.chip.clocks.At("clk_jpe");
    EXPECT_EQ(ReadNode("/sys/jpeg/jpe_clock"), " 288000000\n 480000000 <--\n 384000000\n 432000000\n");
    // The order matters, since "none" has to follow a rate other than the initial 480 MHz to show
    // that text without a number keeps the last choice. 400 MHz goes up to the next step, 432 MHz,
    // while 0 and 600 MHz end at the lowest and highest steps.
    for (const auto& [text, rate] : {std::pair{"400000000", 432'000'000u},
                                     {"none", 432'000'000u},
                                     {"384000000", 384'000'000u},
                                     {"0", 288'000'000u},
                                     {"600000000", 480'000'000u}}) {
        WriteNode("/sys/jpeg/jpe_clock", text);
        ASSERT_EQ(channel.Fire(channel.Frame(source)), 0u);
        EXPECT_EQ(clock.Rate(), rate);
        channel.Collect();
        EXPECT_FALSE(clock.IsOn());
    }
    clk_gating = 0;
    channel.Encode(source);
    EXPECT_TRUE(clock.IsOn());
}

// Any user may read the summary; only one who may see kernel pointers reads the command queue's.
TEST_F(JpeNodes, TheQueueIsShownOnlyToAReaderWhoMaySeeKernelPointers) {
    channel.Encode(source, queue);
    EXPECT_THAT(ReadNode("/proc/jpe/dev_info"), testing::ContainsRegex(" CmdQ: 0x[0-9a-f]+\n"));
    board.system.unprivilegedReader = true;
    EXPECT_THAT(ReadNode("/proc/jpe/dev_info"), HasSubstr(" CmdQ: (nil)\n"));
}

TEST_F(JpeNodes, ProcShowsContextsAndTheirRates) {
    JpeChannel idle(rig);
    idle.SetBitRate(5000, 25);
    u32 size = 0;
    for (u32 picture = 0; picture < 25; ++picture) {
        // Runs on to the next multiple of 100 ms, from 230 ms for 70 ms, so that pictures start
        // ten times a second. That gives the 10 FPS below, and size * 8 * 10 / 1024 as the kbps.
        board.Run(100ms - board.Now() % 100ms);
        size = static_cast<u32>(channel.Encode(source).size());
    }
    const std::string summary = ReadNode("/proc/jpe/dev_info");
    EXPECT_THAT(summary, HasSubstr("JPE DevNum:1 (bank 0x1620)"));
    EXPECT_THAT(summary, HasSubstr("     0     0    64    48         25  CQP      0   QFactor(0:User QTable): 70"));
    EXPECT_THAT(summary, HasSubstr("     0     1    64    48          0  CBR     25   BitRate: 5000   QFactor: 90/1"));
    EXPECT_THAT(ReadNode("/proc/jpe/ctx_info"), HasSubstr("JPE Dev0-Ctx1 Info"));

    // The two numbers, device and context, choose what later reads show, and the write returns its
    // full length, here 6.
    EXPECT_EQ(WriteNode("/proc/jpe/ctx_info", "0 0x0\n"), 6);
    const std::string details = ReadNode("/proc/jpe/ctx_info");
    EXPECT_THAT(details, testing::Not(HasSubstr("Ctx1")));
    EXPECT_THAT(details, HasSubstr("Fire[25/25]  Done[25/25]  Cancel[0/0]  Isr[25]  IsrDone[25]"));
    EXPECT_THAT(details, HasSubstr(sim::Format("Real kbps   : %6u      0", size * 80 / 1024)));
    EXPECT_THAT(details, testing::ContainsRegex("Real FPS    :  (10.00| 9.99) "));

    EXPECT_EQ(WriteNode("/proc/jpe/ctx_info", "0x00 0x0005"), 11);
    // A failed copy must leave the earlier choice standing, so the read still reports context 5
    // and not 0.
    board.system.userCopies.FailNth(1);
    EXPECT_EQ(WriteNode("/proc/jpe/ctx_info", "0 0"), -CAM_EFAULT);
    EXPECT_EQ(ReadNode("/proc/jpe/ctx_info"), "JPE Dev0-Ctx5 is Invalid Instance\n");
}

TEST_F(JpeNodes, RateControlIsTunedWithinItsRanges) {
    EXPECT_THAT(ReadNode("/sys/jpeg/jpe_rc"), HasSubstr("ctx 0 rc mod isn't cbr\n"));
    channel.SetBitRate(1'000'000, 30);
    // Each case builds on the settings that the one before left. In the second, 0, -5, 0, 80 and
    // 17 change nothing, while the fifth field, written as 100, reads back as 20. The third is cut
    // short, and the fields it omits keep their values.
    const std::pair<const char*, const char*> cases[] = {
        {"0_8000000_500_70_1_99_3\n", "\n0_8000000_500_70_1_99_3\n"},
        {"0_0_-5_0_100_80_17", "\n0_8000000_500_70_20_99_3\n"},
        {"0_900000", "\n0_900000_500_70_20_99_3\n"},
    };
    for (const auto& [written, shown] : cases) {
        WriteNode("/sys/jpeg/jpe_rc", written);
        // The byte is a quality, which falls as the QP rises: 30 for the QP of 70 in the fourth
        // field.
        EXPECT_EQ(Payloads(channel.Encode(source), kApp15).at(0), 30) << "it starts again from the initial QP";
        EXPECT_THAT(ReadNode("/sys/jpeg/jpe_rc"), HasSubstr(shown));
    }
    EXPECT_EQ(OpenDevice("/dev/jpe").OpenResult(), -CAM_EFAULT);
}

// A device made without the probe would have no register bank and interrupt 0.
TEST(JpeProbe, NoDeviceIsMadeWithoutItsProbe) {
    const u32 failures = ForEachFailedAllocation([](Board& board) {
        board.Load();
        JpeDevice* device = nullptr;
        // Made by hand, since JpeRig ends in sim::Fatal when there is no device.
        const u32 created = VEMO_JPE_CreateDevice(0, &device);
        SCOPED_TRACE(board.Log());
        // A failed allocation need not stop the probe, but a device must be created exactly when
        // the probe has not reported failure.
        ASSERT_EQ(created == 0, !board.Logged("jpe driver probe failed"));
        if (created != 0) {
            EXPECT_EQ(created, 3u);
            EXPECT_EQ(device, nullptr);
            return;
        }
        auto irq = Sized(CodecValueParam{});
        EXPECT_EQ(VEMO_JPE_GetDevConfig(device, E_VEMO_VENC_IRQ_NUMBER, &irq), 0u);
        EXPECT_NE(irq.value, 0u);
        VEMO_JPE_DestroyDevice(device);
    });
    EXPECT_GT(failures, 3u);

    LoadedBoard board;
    // Unloading has to end like a failed probe, with result 3 and a null device.
    drv_venc_exit();
    EXPECT_FALSE(NodeExists("/sys/jpeg/jpe_rc"));
    JpeDevice* device = nullptr;
    EXPECT_EQ(VEMO_JPE_CreateDevice(0, &device), 3u);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace vemo::test
