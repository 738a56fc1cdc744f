/*
 * Drives the scaler unit through its driver calls and then reads the simulated chip's registers to
 * see what was programmed. Each test gets a fresh board with the driver loaded, so power-on values
 * can be checked without any call. Ids 3 to 5 are used as converters, 8 and 9 as scaler paths, and
 * 16 is refused. Settle configures and switches in one call, where Config and Enable do so
 * separately. The later tests raise interrupts on the model, resume the driver and use its nodes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vemo/ispscl.h>

#include "isrcb/isrcb.h"
#include "sim/write_dmas.h"
#include "tests/support/board.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr u32 kConverter3 = 0x130960;
constexpr u32 kPath9 = 0x134C80;
constexpr IspSclDrvCfg kHalved{1920, 1080, 16, 8, 1280, 720, 640, 360, 2, 1, 0};

class IspSclTest : public testing::Test {
protected:
    IspSclTest() { board.Load(); }

    std::vector<u32> Peek(u32 group, std::initializer_list<u32> offsets) const {
        std::vector<u32> values;
        for (const u32 offset : offsets) {
            values.push_back(board.chip.registers.Peek(group + offset));
        }
        return values;
    }

    Board board;
    // Refers into board, so it has to be declared after it: members are initialised in that order.
    sim::WriteDmas& dmas = board.chip.Get<sim::WriteDmas>();
};

TEST_F(IspSclTest, AConverterTakesItsRecordAndKeepsItWhenSwitchedOff) {
    const IspSclDrvCfg cfg{.nInWidth = 1921, .nInHeight = 1080, .eBayerId = 3, .swapUv = 1};
    ASSERT_EQ(DrvIspScl_Yuv2B_Config(nullptr, 3, &cfg), 0);
    ASSERT_EQ(DrvIspScl_Yuv2B_Enable(nullptr, 3, 1), 0);
    ASSERT_EQ(DrvIspScl_Yuv2B_SetRunningMode(DrvIspScl_GetHnd(), 3, 0), 0);
    // The width is held as groups of four pixels less one: 1921 gives 480 groups and one spare
    // pixel, which is dropped, hence 479. Below, 1366 gives 341 groups and two spare pixels, which
    // make one more, hence 341.
    EXPECT_THAT(Peek(kConverter3, {0, 2, 4, 6}), ElementsAre(1, 479, 6 << 4 | 2 << 2 | 2, 1));
    ASSERT_EQ(DrvIspScl_Yuv2B_SetRunningMode(DrvIspScl_GetHnd(), 3, 1), 0);
    EXPECT_THAT(Peek(kConverter3, {4}), ElementsAre(2 << 2 | 2)) << "no guard cycles in front of a write DMA";
    ASSERT_EQ(DrvIspScl_Yuv2B_Enable(nullptr, 3, 0), 0);
    EXPECT_THAT(Peek(kConverter3, {0, 2}), ElementsAre(0, 479));
    IspSclDrvCfg wide = cfg;
    wide.nInWidth = 1366;
    std::vector<sim::RegisterWrite>& writes = board.chip.registers.Trace();
    writes.clear();
    ASSERT_EQ(DrvIspScl_Yuv2B_Settle(nullptr, 3, &wide, 1), 0);
    EXPECT_THAT(Peek(kConverter3, {2}), ElementsAre(341)) << "a last group of two pixels counts";
    std::vector<bool> reset;
    for (const sim::RegisterWrite& write : writes) {
        if (write.address == 0x13428A && sim::BitOf(write.Rising() | write.Falling(), 3)) {
            reset.push_back(sim::BitOf(write.value, 3));
        }
    }
    EXPECT_THAT(reset, ElementsAre(false, true, false, true)) << "each switch pulses the converter's reset";

    ASSERT_EQ(DrvIspScl_Yuv2B_H_DN(nullptr, 3, 1, 0) | DrvIspScl_Yuv2B_H_DN(nullptr, 5, 0, 1), 0);
    // 0x2008 is bit 3 for converter 3's first flag and bit 13, which is 8 + 5, for converter 5's
    // second one. The status calls below follow the first flag.
    EXPECT_THAT(Peek(0x130300, {0x82}), ElementsAre(0x2008));
    EXPECT_EQ(DrvIspScl_Yuv2B_H_DN_Status(nullptr, 3), 1);
    EXPECT_EQ(DrvIspScl_Yuv2B_H_DN_Status(nullptr, 5), 0);
}

TEST_F(IspSclTest, AScalerPathCropsAndScalesOnlyWhereTheSizesDiffer) {
    ASSERT_EQ(DrvIspScl_Yuv2B_Settle(nullptr, 8, &kHalved, 1), 0) << "the first scaler path";
    ASSERT_EQ(DrvIspScl_Yuv2B_Settle(nullptr, 9, &kHalved, 1), 0);
    EXPECT_THAT(Peek(kPath9, {0x02, 0x04, 0x20, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2C, 0x2E, 0x30, 0x60, 0x62, 0x64, 0x66,
                              0x68, 0x6A}),
                ElementsAre(6, 3, 1, 1920, 1080, 16, 1280, 8, 720, 1920, 1080, 0x8800, 0x8800, 1280, 720, 640, 360));

    IspSclDrvCfg narrower = kHalved;
    narrower.nOutWidth = 1001;
    narrower.nOutHeight = 720;
    ASSERT_EQ(DrvIspScl_Yuv2B_Settle(nullptr, 9, &narrower, 1), 0);
    // The ratio is output over crop in 4096ths, rounded up: 1001 / 1280 gives 3203.2, so 3204, and
    // the halving above gives 2048. Bit 15 switches the scaling on and is clear for the height,
    // where 720 stays 720.
    EXPECT_THAT(Peek(kPath9, {0x60, 0x62}), ElementsAre(0x8000 | 3204, 0x0800));
    ASSERT_EQ(DrvIspScl_Yuv2B_Settle(nullptr, 9, &narrower, 0), 0);
    // Bit 0 of the last register belongs to path 8, which is still on, and bit 1 to path 9; a
    // clear bit holds the path in reset.
    EXPECT_THAT(Peek(0x134200, {0x82, 0x8C}), ElementsAre(0xFF, 0b01)) << "a path switched off stays in reset";
    EXPECT_FALSE(board.Logged("Warning"));
}

TEST_F(IspSclTest, TheColourConversionIsLimitedRangeBt601) {
    constexpr double kBt601[] = {1.596, 1.164, 0, -0.813, 1.164, -0.392, 0, 1.164, 2.017};
    for (u32 index = 0; index < std::size(kBt601); ++index) {
        // A coefficient is a 14-bit two's complement number with 2048 for 1.0. The shift moves its
        // sign bit to the top of the s16, and the division by 4 moves it back: -0.813 is about
        // -1665, held as 0x397F, which becomes 0xE5FC or -6660, and a quarter of that is -1665.
        const s16 signExtended = static_cast<s16>(Peek(kPath9, {0x48 + 2 * index})[0] << 2);
        EXPECT_NEAR(signExtended / 4 / 2048.0, kBt601[index], 0.003);
    }
    EXPECT_THAT(Peek(kPath9, {0x40, 0x42, 0x44, 0x46}), ElementsAre(0x8001, 128, 16 << 8, 0x8080));
    EXPECT_THAT(Peek(0x130200, {0xEC, 0xEE}), ElementsAre(0x5757, 0x7A7A)) << "and the rest of the power-on state";
    EXPECT_EQ(Peek(0x130300, {0x84})[0] & 0xFF, 16u) << "the luma offset that the paths share";
}

TEST_F(IspSclTest, WhatCannotBeProgrammedFailsAndLeavesTheUnitOff) {
    IspSclDrvCfg noSuchOrder = kHalved;
    noSuchOrder.eBayerId = 4;
    IspSclDrvCfg emptyCrop = kHalved;
    emptyCrop.cropHeight = 0;
    IspSclDrvCfg noHeight = kHalved;
    noHeight.nInHeight = 0;
    // A zero height passes Config and is refused only by the Enable of converter 4 below.
    ASSERT_EQ(DrvIspScl_Yuv2B_Config(nullptr, 4, &noHeight), 0);
    // Braced elements are evaluated in order, which the test relies on: the Enable of converter 3
    // follows its refused Settle, and the YUV pipe is tried after the Close.
    const int results[] = {
        DrvIspScl_Yuv2B_Settle(nullptr, 3, &noSuchOrder, 1),
        DrvIspScl_Yuv2B_Settle(nullptr, 9, &emptyCrop, 1),
        DrvIspScl_Yuv2B_Settle(nullptr, 16, &kHalved, 1),
        DrvIspScl_Yuv2B_Config(nullptr, 0, nullptr),
        DrvIspScl_Yuv2B_Enable(nullptr, 3, 1),
        DrvIspScl_Yuv2B_Enable(nullptr, 4, 1),
        DrvIspScl_Yuv2B_Config(nullptr, 16, &kHalved),
        DrvIspScl_Yuv2B_Enable(nullptr, 16, 1),
        DrvIspScl_Yuv2B_H_DN(nullptr, 8, 1, 1),
        DrvIspScl_Close(nullptr) | DrvIspScl_Yuv2B_Settle(nullptr, 3, &kHalved, 1),
        DrvIspScl_YuvPipe_Settle(nullptr, 720, 576, 1),
    };
    EXPECT_THAT(results, testing::Each(-1));
    EXPECT_THAT(Peek(kConverter3, {0}), ElementsAre(0));
    EXPECT_THAT(Peek(0x130900 + 0x20 * 4, {0}), ElementsAre(0));
    EXPECT_TRUE(sim::BitOf(Peek(kPath9, {0x02})[0], 15));
    EXPECT_THAT(Peek(0x134200, {0x00}), ElementsAre(0xFFFF)) << "once closed, no write-DMA done may be raised";
}

TEST_F(IspSclTest, TheYuvPipeIsSwitchedAsAWhole) {
    ASSERT_EQ(DrvIspScl_YuvPipe_Settle(nullptr, 720, 576, 1), 0);
    // The registers hold the last column and line, so 720 x 576 reads 719 and 575. At 8192 lines
    // the limit of 8191 applies first, and 8190 results.
    EXPECT_THAT(Peek(0x130300, {0x48, 0x4A}), ElementsAre(719, 575));
    EXPECT_THAT(Peek(0x130200, {0x06, 0x0A, 0x2C, 0x3C, 0x3E}), ElementsAre(2, 4, 0, 575, 575));
    ASSERT_EQ(DrvIspScl_YuvPipe_Settle(nullptr, 720, 8192, 1), 0);
    EXPECT_THAT(Peek(0x130200, {0x3C, 0x3E}), ElementsAre(8190, 8190)) << "the interrupt lines count to 8191 at most";
    ASSERT_EQ(DrvIspScl_YuvPipe_Settle(nullptr, 0, 0, 0), 0);
    EXPECT_THAT(Peek(0x130200, {0x06, 0x0A, 0x2C}), ElementsAre(0, 0, 0x10));
}

TEST_F(IspSclTest, FinishedDmasReachTheirRegistrySourcesInOrderAndAreCounted) {
    EXPECT_THAT(Peek(0x134200, {0x00, 0x08, 0x10, 0x18, 0x20, 0x28}),
                ElementsAre(0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFF0, 0xFFFF))
        << "only the DMAs' ends and the FIFOs' overflows interrupt";
    static std::vector<u32> sources;
    sources.clear();
    for (u32 source = 0; source < ISRCB_ID_COUNT; ++source) {
        ISRCB_RegisterCallback(
            ISRCB_ID{source}, [](u32 id) { sources.push_back(id); }, source);
    }
    board.chip.registers.Write(0x134202, 0x8018);
    board.chip.registers.Write(0x13422A, 0x0001);  // a DMA start, which stays masked
    dmas.OverflowFifo(2);
    board.Run(1ms);
    EXPECT_THAT(sources, ElementsAre(3, 40, 51));

    const std::string counters = ReadNode("/sys/class/velq/ispscl0/ispscl_ints");
    EXPECT_EQ(std::ranges::count(counters, '\n'), 37);
    EXPECT_THAT(counters, HasSubstr("WDMA15_DONE\t\t\t: 1\nWDMA0_ST\t\t\t: 0\n"));
    EXPECT_THAT(counters, HasSubstr("FIFO2_FULL\t\t\t: 1\n"));
}

// Power may have been off, so a resume sets the registers up again.
TEST_F(IspSclTest, AResumeRestoresTheInterruptMasks) {
    u32 resumed = 0;
    for (const auto& [driver, devices] : board.system.drivers) {
        if (std::string_view(driver->name) == "velq-ispscl") {
            ++resumed;
            EXPECT_EQ(driver->suspend(nullptr), -22);
            EXPECT_EQ(driver->resume(nullptr), -22);
            ASSERT_EQ(driver->suspend(devices.at(0)), 0);
            // Stands for registers that lost their setting while the power was off: every bit of
            // the mask is set.
            board.chip.registers.Poke(0x134200, 0xFFFF);
            ASSERT_EQ(driver->resume(devices.at(0)), 0);
            EXPECT_THAT(Peek(0x134200, {0x00}), ElementsAre(0x0000));
        }
    }
    EXPECT_EQ(resumed, 1u);
}

TEST_F(IspSclTest, TheDeviceFileOnlyEchoes) {
    EXPECT_TRUE(NodeExists("/sys/devices/platform/ispscl/ispscl0"));
    OpenDevice device("/dev/ispscl");
    EXPECT_EQ(device.Write("abc 1 2 3 4"), 11);
    EXPECT_TRUE(board.Logged("CMD:abc PARAM:1,2,3 4\n"));
    EXPECT_EQ(device.Write(""), 0);
    // -14 is EFAULT for the null buffer, and -25 further down is ENOTTY for an ioctl type other
    // than 'L'.
    EXPECT_EQ(device.Write(nullptr, 4), -14);
    EXPECT_EQ(device.Ioctl('L' << 8 | 9), 0);
    EXPECT_EQ(device.Ioctl('M' << 8), -25);
}

}  // namespace
}  // namespace vemo::test
