// Routing a device to an output, and the timing's special cases.
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

using Output = DisplayTest;

// Routes devices to their outputs and reads back the multiplexer, clock, PLL and raster registers
// of the simulated chip. A route is made by DeviceAddOutInterface and taken away by the same call
// with 0, while StartOutput also brings in a panel's timing. Bits reads a field from its low to
// its high bit, both included, and registers are often poked with a contrary value first, so that
// a write left out is noticed. Device 0's own registers lie at 0x115000 and device 1's at
// 0x116000, but some of the lower block serve both devices. In the clock registers a gate bit of 1
// stops the clock, and the source starts two bits above the gate.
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
    const std::pair<u32, u32> kGates[] = {
        {0x113744, 0}, {0x113744, 8}, {0x113746, 0}, {0x113746, 4}, {0x113748, 0}, {0x113748, 8},
        {0x11374A, 0}, {0x11374A, 4}, {0x11376A, 0}, {0x11376A, 4}, {0x11376C, 0}, {0x11376C, 4},
        {0x11376E, 0}, {0x1038BC, 8}, {0x103892, 0}, {0x103892, 8},
    };
    VemoDispHandle device = MakeCpuDevice(1);
    for (const auto& [interfaces, muxBits, outputClock, runningClock] : kRoutes) {
        SCOPED_TRACE(interfaces);
        // Cleared in each round, so that the multiplexer bits compared below come from this route
        // and not from the one before.
        board.chip.registers.Poke(0x115042, 0);
        ASSERT_EQ(VEMO_DISP_DeviceAddOutInterface(device, interfaces), 1);
        EXPECT_EQ(Reg(0x115042), muxBits);
        // Gate and source are compared together: 0x0C is source 3 with the gate bit clear, so the
        // clock runs. Device 0 has the same field in bits 0 to 4.
        EXPECT_EQ(Bits(0x113744, 8, 12), outputClock);
        EXPECT_EQ(Bits(0x113744, 0, 0), 1) << "device 0 is not in use";
        EXPECT_EQ(Bits(runningClock, 0, 0), 0);

        // Asking for no interface is valid and takes the route down, unlike the unknown values
        // refused at the end.
        ASSERT_EQ(VEMO_DISP_DeviceAddOutInterface(device, 0), 1);
        EXPECT_EQ(Bits(runningClock, 0, 0), 1);
        // With no output, every clock that follows the outputs is stopped, device 1's own too.
        for (const auto& [address, gateBit] : kGates) {
            EXPECT_EQ(Bits(address, gateBit, gateBit), 1) << std::hex << address << " " << gateBit;
        }
    }
    // The whole value counts: the low 16 bits of 0x30000 are zero, which on their own would be the
    // accepted request for no output.
    for (const u32 refused : {0x3u, 0x8u, 0x10u, 0x30000u}) {
        EXPECT_EQ(VEMO_DISP_DeviceAddOutInterface(device, refused), 0) << refused;
    }
}

// The settings of each device and path that the model does not act on, as the hardware wants them.
TEST_F(Output, EachDeviceAndPathIsSetUp) {
    // A row names the device to route, the interfaces, and the bits low to high of the register
    // that must then hold the value.
    const struct {
        u32 device, interfaces, address, low, high, value;
    } kSettings[] = {
        {1, VEMO_DISP_INTF_TTL, 0x116120, 6, 7, 3},  // the LCD PLL's reference
        {1, VEMO_DISP_INTF_TTL, 0x116120, 8, 15, 184},
        {0, VEMO_DISP_INTF_TTL, 0x116120, 8, 15, 96},
        {1, VEMO_DISP_INTF_SRGB, 0x116120, 8, 15, 180},
        {0, VEMO_DISP_INTF_SRGB, 0x116120, 8, 15, 51},
        {1, VEMO_DISP_INTF_SRGB, 0x116040, 0, 3, 2},  // the second HDMI output clock
        {1, VEMO_DISP_INTF_BT656, 0x116040, 0, 3, 1},
        {0, VEMO_DISP_INTF_BT601, 0x115040, 0, 3, 1},
        {1, VEMO_DISP_INTF_VGA, 0x115120, 8, 15, 184},  // the DAC PLL's delay, reference and frame reset
        {0, VEMO_DISP_INTF_VGA, 0x115120, 8, 15, 80},
        {1, VEMO_DISP_INTF_VGA, 0x115120, 6, 7, 3},
        {1, VEMO_DISP_INTF_VGA, 0x115120, 4, 4, 1},
        {1, VEMO_DISP_INTF_VGA, 0x145B0A, 4, 4, 1},  // the synthesiser's own setting
        {1, VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA, 0x145B0A, 4, 4, 0},
        {1, VEMO_DISP_INTF_CVBS, 0x115042, 4, 4, 1},
        {1, VEMO_DISP_INTF_MIPIDSI, 0x11504A, 4, 4, 1},
        {1, VEMO_DISP_INTF_MIPIDSI, 0x116120, 2, 2, 1},  // external horizontal sync
        {1, VEMO_DISP_INTF_MIPIDSI, 0x115048, 0, 15, 0x6140},
        {0, VEMO_DISP_INTF_MCU, 0x115412, 9, 9, 0},
        {0, VEMO_DISP_INTF_MCU_NO_FLM, 0x115412, 9, 9, 1},
        {0, VEMO_DISP_INTF_MCU, 0x115000, 8, 15, 0x11},  // held in reset
        {0, VEMO_DISP_INTF_HDMI, 0x113744, 0, 4, 0},     // the output clock, gate and source
        {0, VEMO_DISP_INTF_VGA, 0x113744, 0, 4, 4},
        {0, VEMO_DISP_INTF_CVBS, 0x113744, 0, 4, 16},
        {0, VEMO_DISP_INTF_MIPIDSI, 0x113744, 0, 4, 8},
    };
    // Placed by id, because the rows below use their device number as the index.
    const std::array devices{MakeCpuDevice(0), MakeCpuDevice(1)};
    EXPECT_EQ(Bits(0x11500E, 0, 0) & Bits(0x11600E, 0, 0), 1) << "each colour engine takes its device's picture";
    // 7 stands for any value other than zero: it has to enable the device just as 1 does.
    for (const u8 enable : {0, 7}) {
        MustSucceed(VEMO_DISP_DeviceEnable(devices[1], enable));
        EXPECT_EQ(Bits(0x116144, 15, 15), enable == 0) << "the window colour covers a disabled device";
    }
    for (const auto& [device, interfaces, address, low, high, value] : kSettings) {
        SCOPED_TRACE(testing::Message() << device << " " << std::hex << interfaces << " " << address);
        // Starts from the opposite of what is expected, all ones for a zero and zero for the rest,
        // so that a register which the driver leaves alone fails the check.
        board.chip.registers.Poke(address, value == 0 ? 0xFFFF : 0);
        ASSERT_EQ(VEMO_DISP_DeviceAddOutInterface(devices[device], interfaces), 1);
        EXPECT_EQ(Bits(address, low, high), value);
        // Taken down again, so that the next row starts with neither device routed and its bits
        // cannot come from this one.
        MustSucceed(VEMO_DISP_DeviceAddOutInterface(devices[device], 0));
    }

    // The clocks that each path runs: the gate below the source, and source 1 is device 1's.
    const struct {
        u32 device, interfaces, address, gateBit, lastBit, source;
    } kClocks[] = {
        {1, VEMO_DISP_INTF_MIPIDSI, 0x113746, 0, 3, 1},
        {1, VEMO_DISP_INTF_MIPIDSI, 0x113746, 4, 7, 1},
        {0, VEMO_DISP_INTF_MIPIDSI, 0x113746, 0, 3, 0},
        {0, VEMO_DISP_INTF_MIPIDSI, 0x113746, 4, 7, 0},
        {1, VEMO_DISP_INTF_MIPIDSI, 0x1038BC, 8, 12, 0},
        {1, VEMO_DISP_INTF_MIPIDSI, 0x11376E, 0, 3, 0},
        {1, VEMO_DISP_INTF_TTL, 0x113748, 0, 3, 1},
        {1, VEMO_DISP_INTF_TTL, 0x113748, 8, 11, 1},
        {1, VEMO_DISP_INTF_TTL, 0x11374A, 4, 7, 1},
        {0, VEMO_DISP_INTF_TTL, 0x113748, 0, 3, 0},
        {0, VEMO_DISP_INTF_TTL, 0x113748, 8, 11, 0},
        {0, VEMO_DISP_INTF_TTL, 0x11374A, 4, 7, 0},
        {1, VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA, 0x11376A, 0, 3, 0},
        {1, VEMO_DISP_INTF_CVBS, 0x11376A, 4, 7, 0},
        {1, VEMO_DISP_INTF_VGA, 0x11376C, 0, 3, 0},
        {1, VEMO_DISP_INTF_VGA, 0x11376C, 4, 7, 1},
        {1, VEMO_DISP_INTF_VGA, 0x11374A, 0, 3, 1},
        {0, VEMO_DISP_INTF_VGA, 0x11376C, 4, 7, 1},
        {0, VEMO_DISP_INTF_VGA, 0x11374A, 0, 3, 0},
    };
    for (const auto& [device, interfaces, address, gateBit, lastBit, source] : kClocks) {
        SCOPED_TRACE(testing::Message() << device << " " << std::hex << interfaces << " " << address << " " << gateBit);
        // All ones stop the clock and select the highest source. For device 1 on the DSI, bit 4 of
        // 0x113746 must then fall to 0 and bits 6 and 7 go from 3 to 1, so a source that was only
        // added with OR would fail.
        board.chip.registers.Poke(address, 0xFFFF);
        ASSERT_EQ(VEMO_DISP_DeviceAddOutInterface(devices[device], interfaces), 1);
        EXPECT_EQ(Bits(address, gateBit, gateBit), 0);
        EXPECT_EQ(Bits(address, gateBit + 2, lastBit), source);
        MustSucceed(VEMO_DISP_DeviceAddOutInterface(devices[device], 0));
    }

    StartOutput(devices[0], VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
    EXPECT_EQ(Reg(0x115036), 1u << 8 | 255) << "the DAC PLL's threshold and gain at 1080p60";
}

// Both paths set the same clock field at 0x103892: the panel chooses source 9, and the DSI,
// started later on the other device, must be able to replace it with 10 while the panel is still
// routed.
TEST_F(Output, AParallelPanelLeavesThePllToTheDsi) {
    MustSucceed(VEMO_DISP_DeviceAddOutInterface(MakeCpuDevice(0), VEMO_DISP_INTF_TTL));
    EXPECT_EQ(Bits(0x103892, 0, 5), 9 << 2);

    VemoDispHandle dsi = MakeCpuDevice(1);
    StartOutput(dsi, VEMO_DISP_INTF_MIPIDSI);
    EXPECT_EQ(Bits(0x103892, 0, 5), 10 << 2);
    EXPECT_EQ(Bits(0x103892, 8, 13), 1 << 2);
    // The DSI's picture starts 58 pixels early: 192 becomes 134. Vertically it starts one line
    // late, 42 instead of 41.
    EXPECT_EQ(Reg(0x11612E), 192 - 58);
    EXPECT_EQ(Reg(0x116132), 41 + 1);
    EXPECT_EQ(Reg(0x116126), 0) << "the sync does not move";

    VemoDispPanelConfig narrow = k1080p60;
    // Keeps the panel consistent: 20 of sync and 38 of back porch make a start of 58, exactly the
    // lead. Subtracting would give 0, so this is the boundary at which the start must stay as it
    // is.
    narrow.hSyncWidth = 20;
    narrow.hBackPorch = 38;
    narrow.hStart = 58;
    StartOutput(dsi, VEMO_DISP_INTF_MIPIDSI, narrow);
    EXPECT_EQ(Reg(0x11612E), 58) << "a start of no more than the lead stays";
}

TEST_F(Output, TheTvEncoderGetsItsOwnRaster) {
    const struct {
        u32 timing, pixels, lines, width, height;
    } kStandards[] = {{VEMO_DISP_TIMING_PAL, 864, 625, 720, 576}, {VEMO_DISP_TIMING_NTSC, 858, 525, 720, 480}};
    VemoDispHandle device = MakeCpuDevice(0);
    for (const auto& [timing, pixels, lines, width, height] : kStandards) {
        SCOPED_TRACE(timing);
        // Only the timing id changes, and the sizes remain those of 1080p60. The raster read back
        // can therefore come only from the TV standard and not from the panel.
        VemoDispPanelConfig panel = k1080p60;
        panel.timing = timing;
        StartOutput(device, VEMO_DISP_INTF_CVBS, panel);
        // The totals are stored less one: PAL's 864 pixels are kept as 863.
        EXPECT_EQ(Reg(0x115122) + 1, pixels);
        EXPECT_EQ(Reg(0x115124) + 1, lines);
        // First and last position both belong to the picture, hence the 1 added to their
        // difference.
        EXPECT_EQ(Reg(0x11513C) - Reg(0x11513A) + 1, width);
        EXPECT_EQ(Reg(0x115140) - Reg(0x11513E) + 1, height);
        EXPECT_EQ(Bits(0x115000, 8, 15), 0) << "out of reset";
        EXPECT_EQ(Reg(0x115780), 1);
    }
    // Has to stand before the start below, which puts that very message in the log.
    EXPECT_FALSE(board.Logged("TblId"));

    // 1080p60 is no TV standard, so the encoder has no table for it and reports that.
    StartOutput(device, VEMO_DISP_INTF_CVBS);
    EXPECT_TRUE(board.Logged("TblId (8) is not correct"));
}

// On the first revision the DAC's start on device 1 goes through device 0's reset, which it has to let go.
TEST_F(Output, TheDacOfDevice1ReleasesDevice0OnlyOnTheFirstRevision) {
    VemoDispHandle device = MakeCpuDevice(1);
    for (const auto& [revision, held] : {std::pair{1u, 0u}, {2u, 0x11u}}) {
        SCOPED_TRACE(revision);
        // Changed after the driver is loaded and the device made, so the revision has to be read
        // when the output starts.
        board.chip.revision = revision;
        // Puts device 0 in reset by hand (0x11 in the upper byte). Starting device 1 must clear
        // that on revision 1 and leave it on revision 2.
        board.chip.registers.Poke(0x115000, 0x1100);
        StartOutput(device, VEMO_DISP_INTF_VGA);
        EXPECT_EQ(Bits(0x115000, 8, 15), held);
    }
}

TEST_F(Output, ATimingWithoutATableColumnIsReportedAndTheRestIsProgrammed) {
    VemoDispPanelConfig panel = k1080p60;
    panel.timing = 1000;
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_HDMI, panel);
    EXPECT_TRUE(board.Logged("TblId (29) is not correct"));
    // What the table would have supplied stays zero, while the line length below comes from the
    // panel itself: 2200 - 1 = 2199.
    EXPECT_EQ(board.chip.registers.PeekPair(0x115020), 0);
    EXPECT_EQ(Reg(0x115122), 2199);
}

// 60.5 frames a second is 60; a sync of 88.9 us is 88.
TEST_F(Output, APanelsRateRoundsHalfDownAndItsZonesAreCutDown) {
    VemoDispPanelConfig panel = k1080p60;
    // A frame has 2200 * 1125 = 2'475'000 pixels, so this clock gives exactly 60.5 frames a
    // second.
    panel.pixelClockHz = 60 * 2'475'000 + 2'475'000 / 2;
    // One line more than 1080p60 has. With 36 lines of back porch and 1080 of picture, 3 of the
    // 1125 are left for the front porch.
    panel.vSyncWidth = 6;
    u32 level = 0x2;
    // The line with the rate and the zones is printed only at this level, which is set back right
    // after the start.
    MustSucceed(VEMO_DISP_DbgLevel(&level));
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_HDMI, panel);
    level = 0;
    MustSucceed(VEMO_DISP_DbgLevel(&level));
    // A line at 60 frames lasts 14'814 ns: 6, 36, 1080 and 3 lines give 88, 533, 15999 and 44 us.
    // The picture would last exactly 16000 us, so 15999 shows that the line time is cut down
    // before it is multiplied.
    EXPECT_TRUE(board.Logged("Fps:60, Ssc(0 0), Peroid(88 533 15999 44)"));
}

TEST_F(Output, TheFirstUsableEntryOfATimingIsTaken) {
    std::array panels{k1080p60, k1080p60, k1080p60, k1080p60, k1080p60};
    // The first three entries are unusable in different ways: not valid, no lines, and a clock of
    // 1000 Hz, whose frame rate comes to 0. The fourth is marked by its width of 1900, so that it
    // can be told from the equally usable fifth.
    panels[0].valid = 0;
    panels[1].vTotal = 0;
    panels[2].pixelClockHz = 1000;
    panels[3].width = 1900;
    VemoDispHandle device = MakeCpuDevice(0);
    ASSERT_EQ(VEMO_DISP_InitPanelConfig(panels.data(), panels.size()), 1);
    ASSERT_EQ(SetTiming(device, VEMO_DISP_TIMING_1080P60), 1);

    // The rate is not zero as a whole, but its low 16 bits are, and it has to be refused all the
    // same.
    const VemoDispSyncInfo noRate{.vActive = 100, .frameRate = 0x10000};
    const VemoDispSyncInfo noLines{.frameRate = 60};
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_720P60), 0);
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_USER), 0);
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_USER, &noRate), 0);
    EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_USER, &noLines), 0);
    // The count must be refused before an entry is read, because the array holds only five.
    EXPECT_EQ(VEMO_DISP_InitPanelConfig(panels.data(), 32), 0);

    VemoDispDisplayInfo info{};
    ASSERT_EQ(VEMO_DISP_DeviceGetDisplayInfo(device, &info), 1);
    // Read after the refused calls, so it also shows that they left the accepted timing in place.
    // The width of 1900 is the fourth entry's.
    EXPECT_THAT(info, testing::FieldsAre(2200, 1125, 192, 41, 1900, 1080, 0, 0));
}

}  // namespace
}  // namespace vemo::test
