// Routing a device to an output, and the timing's special cases.
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

using Output = DisplayTest;

TEST_F(Output, EachInterfaceGetsItsMultiplexerAndClocks) {
    const struct {
        u32 interfaces;
        u32 muxBits;
        u32 outputClock;   // gate and source of device 1's
        u32 runningClock;  // a register with the path's own gate in bit 0
    } kRoutes[] = {
        {VEMO_DISP_INTF_HDMI, 0x02, 0x00, 0x11376A},
        {VEMO_DISP_INTF_VGA, 0x01, 0x04, 0x11376C},
        {VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA, 0x03, 0x00, 0x11376C},
        {VEMO_DISP_INTF_TTL, 0x04, 0x0C, 0x113748},
        {VEMO_DISP_INTF_MCU, 0x04, 0x0C, 0x113748},
        {VEMO_DISP_INTF_MIPIDSI, 0x08, 0x0C, 0x11376E},
    };
    VemoDispHandle device = MakeCpuDevice(1);
    for (const auto& [interfaces, muxBits, outputClock, runningClock] : kRoutes) {
        SCOPED_TRACE(interfaces);
        board.chip.registers.Poke(0x115042, 0);
        ASSERT_EQ(VEMO_DISP_DeviceAddOutInterface(device, interfaces), 1);
        EXPECT_EQ(Reg(0x115042), muxBits);
        EXPECT_EQ(Bits(0x113744, 8, 12), outputClock);
        EXPECT_EQ(Bits(0x113744, 0, 0), 1) << "device 0 is not in use";
        EXPECT_EQ(Bits(runningClock, 0, 0), 0);

        ASSERT_EQ(VEMO_DISP_DeviceAddOutInterface(device, 0), 1);
        EXPECT_EQ(Bits(runningClock, 0, 0), 1);
    }
    for (const u32 refused : {0x3u, 0x8u, 0x10u, 0x30000u}) {
        EXPECT_EQ(VEMO_DISP_DeviceAddOutInterface(device, refused), 0) << refused;
    }
}

TEST_F(Output, AParallelPanelLeavesThePllToTheDsi) {
    MustSucceed(VEMO_DISP_DeviceAddOutInterface(MakeCpuDevice(0), VEMO_DISP_INTF_TTL));
    EXPECT_EQ(Bits(0x103892, 0, 5), 9 << 2);

    StartOutput(MakeCpuDevice(1), VEMO_DISP_INTF_MIPIDSI);
    EXPECT_EQ(Bits(0x103892, 0, 5), 10 << 2);
    EXPECT_EQ(Bits(0x103892, 8, 13), 1 << 2);
    EXPECT_EQ(Reg(0x11612E), 192 - 58);
    EXPECT_EQ(Reg(0x116132), 41 + 1);
    EXPECT_EQ(Reg(0x116126), 0) << "the sync does not move";
}

TEST_F(Output, TheTvEncoderGetsItsOwnRaster) {
    VemoDispHandle device = MakeCpuDevice(0);
    VemoDispPanelConfig panel = k1080p60;
    panel.timing = VEMO_DISP_TIMING_PAL;
    StartOutput(device, VEMO_DISP_INTF_CVBS, panel);
    EXPECT_EQ(Reg(0x115122) + 1, 864);
    EXPECT_EQ(Reg(0x115124) + 1, 625);
    EXPECT_EQ(Reg(0x11513C) - Reg(0x11513A) + 1, 720);
    EXPECT_EQ(Reg(0x115140) - Reg(0x11513E) + 1, 576);
    EXPECT_EQ(Bits(0x115000, 8, 15), 0) << "out of reset";
    EXPECT_EQ(Reg(0x115780), 1);
    EXPECT_FALSE(board.Logged("TblId"));

    StartOutput(device, VEMO_DISP_INTF_CVBS);
    EXPECT_TRUE(board.Logged("TblId (8) is not correct"));
}

TEST_F(Output, ATimingWithoutATableColumnIsReportedAndTheRestIsProgrammed) {
    VemoDispPanelConfig panel = k1080p60;
    panel.timing = 1000;
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_HDMI, panel);
    EXPECT_TRUE(board.Logged("TblId (29) is not correct"));
    EXPECT_EQ(board.chip.registers.PeekPair(0x115020), 0);
    EXPECT_EQ(Reg(0x115122), 2199);
}

TEST_F(Output, TheFirstUsableEntryOfATimingIsTaken) {
    std::array panels{k1080p60, k1080p60, k1080p60, k1080p60, k1080p60};
    panels[0].valid = 0;
    panels[1].vTotal = 0;
    panels[2].pixelClockHz = 1000;
    panels[3].width = 1900;
    VemoDispHandle device = MakeCpuDevice(0);
    ASSERT_EQ(VEMO_DISP_InitPanelConfig(panels.data(), panels.size()), 1);
    ASSERT_EQ(SetTiming(device, VEMO_DISP_TIMING_1080P60), 1);

    const VemoDispSyncInfo noRate{.vActive = 100, .frameRate = 0x10000};
    const VemoDispSyncInfo noLines{.frameRate = 60};
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_720P60), 0);
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_USER), 0);
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_USER, &noRate), 0);
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_USER, &noLines), 0);
    EXPECT_EQ(VEMO_DISP_InitPanelConfig(panels.data(), 32), 0);

    VemoDispDisplayInfo info{};
    ASSERT_EQ(VEMO_DISP_DeviceGetDisplayInfo(device, &info), 1);
    EXPECT_THAT(info, testing::FieldsAre(2200, 1125, 192, 41, 1900, 1080, 0, 0));
}

}  // namespace
}  // namespace vemo::test
