/*
 * Drives the CSI driver on a simulated board, mostly by ioctls on /dev/csi, and checks the
 * registers it leaves in each pad's analog and MAC banks. Every test loads the module itself,
 * because changes to the device tree node have to be made before that. Pads 0 and 1 have five
 * analog lanes and pads 2 and 3 have three, so several tests take one pad of each kind. Some
 * checks bypass the ioctls and call the driver's functions or its sysfs nodes directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "csi/hal/mac.h"
#include "csi/hal/receiver.h"
#include "csi/receiver.h"
#include "sim/csi_receivers.h"
#include "tests/support/board.h"

namespace vemo::test {
namespace {

using sim::BitOf;
using sim::BitsOf;
using sim::CsiReceivers;
using testing::ElementsAre;
using testing::HasSubstr;

// The values count up by one, so kSetHdrMode is 0x40104306 and 0x40104307, which the tests use as
// an unknown command, is the first one past the end. An addition to the list would make that one
// known.
enum Command : u32 { kSetClock = 0x40104301, kSetLanes, kSetHsyncMode, kSetLongPackets, kSetSkip, kSetHdrMode };

class CsiTest : public testing::Test {
protected:
    // Opens the device anew for each call, so a setting has to outlive the file it was made
    // through. Elements left out of the argument are zero, and the first one is the pad. Failures
    // come back as negative error numbers.
    static long Ioctl(u32 command, std::array<u32, 4> argument) {
        return OpenDevice("/dev/csi").Ioctl(command, argument);
    }

    u32 Analog(u32 pad, u32 index) const { return board.chip.registers.Peek(CsiReceivers::kAnalogBank[pad], index); }
    u32 Mac(u32 pad, u32 index) const { return board.chip.registers.Peek(CsiReceivers::kMacBank[pad], index); }

    // For each analog lane: "-" when it is idle, "x" when its wires are swapped, and the lane that it selects.
    std::string Lanes(u32 pad) const {
        // The first of three consecutive registers for each lane: the idle bit is in the first and
        // again in the second, the swap bit and the selection are in the third.
        constexpr std::array<u32, 5> kLaneRegisters = {0x04, 0x08, 0x0C, 0x20, 0x23};
        std::string text;
        for (const u32 first : std::span(kLaneRegisters).first(pad < 2 ? 5 : 3)) {
            // Idleness is written in two places, bit 7 here and bit 11 of the next register, and
            // they must agree.
            EXPECT_EQ(BitOf(Analog(pad, first), 7), BitOf(Analog(pad, first + 1), 11));
            // An idle lane with swapped wires that selects 2 gives "-x2 ". The space follows each
            // lane, the last one too, so the expected strings end in one.
            text += sim::Format("%s%s%u ", BitOf(Analog(pad, first), 7) ? "-" : "",
                                BitOf(Analog(pad, first + 2), 0) ? "x" : "", BitsOf(Analog(pad, first + 2), 12, 14));
        }
        return text;
    }

    // The driver's node in the device tree. The tests change it before board.Load().
    sim::TreeNode& Node() { return board.chip.tree.At("velq,csi"); }

    Board board;
    // Initialised from board, so it has to be declared after it.
    CsiReceivers& receivers = board.chip.Add<CsiReceivers>();
};

TEST_F(CsiTest, ABringUpUsesTheBoardsLanesAndIdlesTheRest) {
    // One more lane is active than there are data lanes, as MIPI has a clock lane besides: two
    // lanes on pad 0 leave three of its five active. The fourth row asks for three lanes on pad 1
    // and gets none, with every lane idle and an empty mask.
    const struct {
        u32 pad;
        u32 lanes;
        const char* analogLanes;
        u32 dataLanes;
        u32 lowPowerSources;
    } kCases[] = {
        {0, 4, "x2 x4 x3 x1 x0 ", 0xF, 0x1008}, {0, 2, "-x2 -x4 x3 x1 x0 ", 0x3, 0x1008},
        {1, 1, "2 -0 1 -3 -4 ", 0x1, 0x0008},   {1, 3, "-2 -0 -1 -3 -4 ", 0x0, 0x0008},
        {2, 2, "0 1 2 ", 0x3, 0x0840},          {3, 1, "x2 -0 x1 ", 0x1, 0x0408},
    };
    board.Load();
    // The results are joined by OR, so the sum is 0 only if both calls return 0. This has to come
    // before the cases below, whose bring-ups leave values in the same range of registers.
    ASSERT_EQ(Ioctl(kSetLanes, {2, 4}) | Ioctl(kSetLanes, {3, 4}), 0);
    EXPECT_THAT(board.chip.registers.Snapshot(0x1A0C00, 0x1A0DFF), testing::IsEmpty())
        << "four lanes on a pad of two take no single-pair routing";
    for (const auto& [pad, lanes, analogLanes, dataLanes, lowPowerSources] : kCases) {
        SCOPED_TRACE(analogLanes);
        // Left powered down and gated by an earlier user.
        board.chip.registers.Poke(sim::RegisterAt(CsiReceivers::kAnalogBank[pad], 0x01), 0x0003);
        board.chip.registers.Poke(sim::RegisterAt(CsiReceivers::kAnalogBank[pad], 0x18), 0x0111);
        board.chip.registers.Poke(sim::RegisterAt(CsiReceivers::kMacBank[pad], 0x18), 0x0101);
        board.chip.registers.Poke(sim::RegisterAt(CsiReceivers::kMacBank[pad], 0x19), 0x0001);
        board.chip.registers.Poke(sim::RegisterAt(CsiReceivers::kMacBank[pad], 0x20), 0x0004);
        ASSERT_EQ(Ioctl(kSetLanes, {pad, lanes}), 0);
        EXPECT_EQ(Lanes(pad), analogLanes);
        // The lane mask starts at bit 2: four lanes, 0xF, read back as 0x3C.
        EXPECT_EQ(Mac(pad, 0x00), dataLanes << 2);
        EXPECT_EQ(Analog(pad, 0x19), lowPowerSources);
        // The octal 03333 is one digit for each virtual channel, three bits wide, so all four
        // start in hsync mode 3.
        EXPECT_THAT((std::array{Mac(pad, 0x01), Analog(pad, 0x00), Analog(pad, 0x14), Analog(pad, 0x16)}),
                    ElementsAre(03333, 1, 0x4000, 0x1313));
        EXPECT_FALSE(BitOf(Mac(pad, 0x20), 2)) << "packets of unknown data types are dropped again";
        EXPECT_THAT((std::array{BitsOf(Analog(pad, 0x01), 0, 1), Analog(pad, 0x18), Mac(pad, 0x18), Mac(pad, 0x19)}),
                    testing::Each(0))
            << "the PHY powered, its attributes cleared and the receiver's clocks open";
        EXPECT_EQ(board.chip.registers.Peek(CsiReceivers::kAnalogBank[pad] + 1, pad < 2 ? 0x40 : 0x00), 1u);
    }
    EXPECT_THAT(board.chip.registers.Snapshot(0x1A0D00, 0x1A0DFF),
                ElementsAre(testing::Pair(0x1A0D1C, 1), testing::Pair(0x1A0D22, 2)));
}

TEST_F(CsiTest, PinMode2MovesTwoLanesOfPad0ToTheMiddle) {
    Node().SetCells("sr0_mipi_mode", {2});
    board.Load();
    ASSERT_EQ(Ioctl(kSetLanes, {0, 2}), 0);
    // Without the pin mode, two lanes on pad 0 give "-x2 -x4 x3 x1 x0 ", with the last three
    // places active. Here the active ones are the second to the fourth, and the second selects 1
    // instead of 4.
    EXPECT_EQ(Lanes(0), "-x2 x1 x3 x1 -x0 ");
    ASSERT_EQ(Ioctl(kSetLanes, {0, 4}), 0);
    EXPECT_EQ(Lanes(0), "x2 x4 x3 x1 x0 ") << "four lanes keep the board's wiring";
    ASSERT_EQ(Ioctl(kSetLanes, {1, 2}), 0);
    EXPECT_EQ(Lanes(1), "2 0 1 -3 -4 ") << "the pin mode is pad 0's alone";
}

TEST_F(CsiTest, TheClocksAreGatedAndOpenedTogetherAndOtherRatesAreRefused) {
    const auto generator = [&](u32 index) { return board.chip.registers.Peek(0x1038, index); };
    // A lambda, so that each check reads the registers afresh.
    const auto clocks = [&] { return std::array{Mac(2, 0x18), Mac(2, 0x19), generator(0x59), generator(0x5A)}; };
    board.Load();
    // A rate of 0 gates the clocks and 216000 opens them.
    ASSERT_EQ(Ioctl(kSetClock, {2, 0}), 0);
    EXPECT_EQ(Ioctl(kSetClock, {2, 240000}), -22);
    EXPECT_EQ(Ioctl(kSetClock, {2, 100000}), -22);
    // Read after the two refused rates, so it also shows that a refusal leaves the gates closed as
    // they were.
    EXPECT_THAT(clocks(), ElementsAre(0x0101, 0x0001, 0x0100, 0x0101));
    ASSERT_EQ(Ioctl(kSetClock, {2, 216000}), 0);
    EXPECT_THAT(clocks(), testing::Each(0));

    // Each pad's three selections in the clock generator, gated.
    for (const u32 pad : {0, 1, 2, 3}) {
        ASSERT_EQ(Ioctl(kSetClock, {pad, 0}), 0);
    }
    std::vector<std::pair<u32, u32>> gated;
    // Four pads with three gates each make the twelve bits set here. Some registers serve two
    // pads: pad 2 alone gave 0x0100 at 0x59, and the low byte has joined it.
    for (const auto& [index, value] : std::initializer_list<std::pair<u32, u32>>{{0x58, 0x0101},
                                                                                 {0x59, 0x0101},
                                                                                 {0x5A, 0x0101},
                                                                                 {0x5B, 0x0101},
                                                                                 {0x5C, 0x0001},
                                                                                 {0x5D, 0x0101},
                                                                                 {0x5E, 0x0001}}) {
        gated.emplace_back(sim::RegisterAt(0x1038, index), value);
    }
    EXPECT_THAT(board.chip.registers.Snapshot(sim::RegisterAt(0x1038, 0x58), sim::RegisterAt(0x1038, 0x5E)),
                testing::ElementsAreArray(gated));
    ASSERT_EQ(Ioctl(kSetClock, {0, 216000}), 0);
    // Register 0x59 goes from 0x0101 to 0x0100: pad 0's gate opens and pad 2's stays shut. A write
    // of the whole register would open both.
    EXPECT_THAT((std::array{generator(0x58), generator(0x59), generator(0x5B)}), ElementsAre(0, 0x0100, 0x0101))
        << "pad 0 alone is opened";
}

TEST_F(CsiTest, EachSettingReachesItsPlaceInBothKindsOfReceiver) {
    board.Load();
    for (const u32 pad : {1, 3}) {
        // Mode 5 for virtual channel 2. At three bits a channel it lands at bit 6, which is the 5
        // << 6 expected below.
        EXPECT_EQ(Ioctl(kSetHsyncMode, {pad, 5, 2}), 0);
        EXPECT_EQ(Ioctl(kSetLongPackets, {pad, 0x0004, 0x1000, 0x00FF}), 0);
        EXPECT_EQ(Ioctl(kSetSkip, {pad, 5, 9}), 0);
        EXPECT_EQ(Ioctl(kSetHdrMode, {pad, 1, 3}), 0);
        // Nothing is read between the two HDR calls, so the values below are what mode 3 followed
        // by mode 1 leaves.
        EXPECT_EQ(Ioctl(kSetHdrMode, {pad, 1, 1}), 0);
        EXPECT_THAT((std::array{Mac(pad, 0x01), Mac(pad, 0x1D), Mac(pad, 0x1E), Mac(pad, 0x1F), Mac(pad, 0x3D),
                                Mac(pad, 0x1A)}),
                    ElementsAre(5 << 6, 0x0004, 0x1000, 0x00FF, 2, 0x21));
        EXPECT_EQ(Ioctl(kSetHdrMode, {pad, 0, 1}), 0);
        EXPECT_EQ(Mac(pad, 0x1A), 0u) << "overlapping exposures switched off take their ids along";
        EXPECT_EQ(Ioctl(kSetHdrMode, {pad, 1, 1}), 0);
        EXPECT_EQ(Ioctl(kSetHdrMode, {pad, 1, 5}), 0);
        EXPECT_EQ(Mac(pad, 0x3D), 3u) << "16-bit embedded HDR widens the user data";
        EXPECT_EQ(Mac(pad, 0x1A), 0u) << "and its lines carry no exposure ids";

        // The swap may touch bit 14 only, so the rest of the register is compared with what it
        // held before.
        const u32 control = Mac(pad, 0x00);
        EXPECT_EQ(csi::Drv_CSISetYUVOrderSwap(pad, 1), 0);
        EXPECT_EQ(Mac(pad, 0x00), control | 1 << 14);
        EXPECT_EQ(csi::Drv_CSISetYUVOrderSwap(pad, 0), 0);
        EXPECT_EQ(Mac(pad, 0x00), control & ~(1u << 14));
    }
    // The two kinds of receiver differ here: pad 3 shows the skip arguments 5 and 9 in separate
    // bytes, pad 1 shows the 5 in both.
    EXPECT_THAT((std::array{Analog(1, 0x16), Analog(3, 0x16), Mac(1, 0x4D), Mac(3, 0x4D)}),
                ElementsAre(0x0505, 0x0905, 0b0101, 0b1001));

    // The trace is held by reference and looked at after the calls, so it covers every write that
    // they make.
    const auto& writes = board.chip.registers.Trace();
    // A bad pad, channel or mode and an unknown number of the driver's own family all return 0 and
    // write nothing. Only a command of another family (-25) and a missing argument (-14) are
    // errors.
    EXPECT_EQ(Ioctl(kSetLanes, {4, 2}), 0);
    EXPECT_EQ(Ioctl(kSetHsyncMode, {1, 2, 4}), 0) << "a fifth virtual channel";
    EXPECT_EQ(Ioctl(kSetHdrMode, {1, 1, 0}), 0);
    EXPECT_EQ(Ioctl(kSetHdrMode, {3, 1, 6}), 0);
    EXPECT_EQ(Ioctl(0x40104307, {}), 0);
    EXPECT_EQ(Ioctl(0x40105601, {}), -25);
    EXPECT_EQ(OpenDevice("/dev/csi").Ioctl(kSetLanes), -14);
    EXPECT_THAT(writes, testing::IsEmpty());
}

// A writer offers again whatever a write did not take, so a write must take something; the device ignores it.
TEST_F(CsiTest, AWriteIsTakenWholeAndABadIoctlLogsWithinTheRateLimit) {
    board.Load();
    OpenDevice device("/dev/csi");
    // The lengths are given because a view made from "\0" alone would be empty, and a write of
    // nothing would prove nothing.
    for (const std::string_view text : {std::string_view("1", 1), std::string_view("\0", 1), std::string_view("x\n")}) {
        EXPECT_EQ(device.Write(text), std::ssize(text));
    }
    board.TakeLog();
    for (int call = 0; call < 30; ++call) {
        EXPECT_EQ(device.Ioctl(0x40104307), 0);
    }
    // All thirty calls return 0, but only the first ten leave a line, the usual burst of the
    // kernel's rate limit.
    EXPECT_EQ(board.CountInLog("Invalid ioctl command\n"), 10u);
}

// A virtual channel beyond the four stands for the first.
TEST_F(CsiTest, EachVirtualChannelHasItsEnableBit) {
    board.Load();
    // The steps build on each other. Channel 7 stands for channel 0 and turns 0b1010 into 0b1011;
    // switching off 3 and then 0 leaves only channel 1, 0b0010.
    const struct {
        u32 virtualChannel;
        bool on;
        u32 enables;
    } kSteps[] = {{1, true, 0b0010}, {3, true, 0b1010}, {7, true, 0b1011}, {3, false, 0b0011}, {0, false, 0b0010}};
    for (const u32 pad : {0, 2}) {
        const std::optional<csi::Receiver> receiver = csi::ReceiverOf(pad);
        ASSERT_TRUE(receiver);
        // The enables are bits 9 to 12, so 0b1011 reads back as 0x1600. The other bits must stay
        // as they were.
        const u32 others = Mac(pad, 0x00) & ~0x1E00u;
        for (const auto& [virtualChannel, on, enables] : kSteps) {
            SCOPED_TRACE(virtualChannel);
            csi::HalCsiMac_VirtualChannelEnable(*receiver, virtualChannel, on);
            EXPECT_EQ(Mac(pad, 0x00), others | enables << 9);
        }
    }
}

TEST_F(CsiTest, UnmaskedErrorsAreCountedPerPad) {
    board.Load();
    // A set bit in the mask silences its error, so 0x3f00 silences bits 8 to 13 of pad 2 and lets
    // the others through.
    WriteNode("/sys/class/velq/csi0/csi_dbg_mask", "2 3f00");
    // There is no pad 7; the masks read at the end show that the line changes none of pads 1 to 3.
    WriteNode("/sys/class/velq/csi0/csi_dbg_mask", "7 0");
    WriteNode("/sys/class/velq/csi0/csi_dbg_mask", "3 0");
    WriteNode("/sys/class/velq/csi0/csi_dbg_mask", "3");
    // Bit 7 is in both values and counts 2. Bit 8 is masked and stays at 0, while bits 0 and 14
    // come once each. The run after each injection lets the first be served before the second
    // arrives.
    for (const u32 errors : {0x0081, 0x4180}) {
        receivers.InjectErrors(2, errors);
        receivers.InjectErrors(0, errors);
        board.Run(1ms);
    }
    const std::string counters = ReadNode("/sys/class/velq/csi0/csi_ints");
    const size_t pad2 = counters.find("== MIPI Sensor-2 ==");
    // Pad 0 got the same errors with its mask untouched, so no counter ahead of pad 2's heading
    // may have moved.
    EXPECT_THAT(counters.substr(0, pad2), testing::Not(testing::ContainsRegex(": [12]")));
    EXPECT_THAT(counters.substr(pad2), HasSubstr("==\nERR_INT_DT            : 1\n"));
    EXPECT_THAT(counters.substr(pad2), HasSubstr("ERR_INT_CRC            : 2\n"));
    EXPECT_THAT(counters.substr(pad2), HasSubstr("ERR_INT_PA_WC_EQ0            : 0\n"));
    EXPECT_THAT(counters.substr(pad2), HasSubstr("ERR_INT_OVERRUN            : 1\n"));
    EXPECT_THAT(
        ReadNode("/sys/class/velq/csi0/csi_dbg_mask"),
        HasSubstr("sensor 1 csi dbg mask = 0x7fff\nsensor 2 csi dbg mask = 0x3f00\nsensor 3 csi dbg mask = 0x7fff\n"));
}

TEST_F(CsiTest, APadWithoutItsBanksIsSkippedAndTooManyLanesAreIgnored) {
    std::vector<u32> banks = Node().Cells("banks");
    // Takes the last cell away, which costs pad 3 its receiver (-19) while the other pads still
    // come up.
    banks.pop_back();
    Node().SetCells("banks", banks);
    Node().SetCells("csi_sr1_lane_num", {9});
    // Each list is one longer than its lane count and holds only ones, so any use of it would show
    // in the mixed selections expected below.
    Node().SetCells("csi_sr1_lane_select", std::vector<u32>(10, 1));
    Node().SetCells("csi_sr0_lane_num", {5});
    Node().SetCells("csi_sr0_lane_select", std::vector<u32>(6, 1));
    board.Load();

    EXPECT_EQ(Ioctl(kSetLanes, {3, 2}), -19);
    EXPECT_EQ(Ioctl(kSetLanes, {1, 4}), 0);
    EXPECT_EQ(Lanes(1), "2 0 1 3 4 ");
    EXPECT_EQ(Ioctl(kSetLanes, {0, 4}), 0);
    EXPECT_EQ(Lanes(0), "x2 x4 x3 x1 x0 ");
    // Filled with 9 so that an entry the query did not write would stand out. The pads with too
    // many lanes report 0, and pad 2 keeps its own count.
    std::array<u8, 3> lanes{9, 9, 9};
    csi::Drv_CSIQueryLaneNum(0, &lanes[0]);
    csi::Drv_CSIQueryLaneNum(1, &lanes[1]);
    csi::Drv_CSIQueryLaneNum(2, &lanes[2]);
    EXPECT_THAT(lanes, ElementsAre(0, 0, 2));
}

}  // namespace
}  // namespace vemo::test
