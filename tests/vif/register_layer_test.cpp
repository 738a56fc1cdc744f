// The register layer's maps and fields, for what the chip model only stores: pins, clocks, resets and DMA settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "sim/vif.h"
#include "tests/support/board.h"
#include "vif/hal/ids.h"
#include "vif/hal/input.h"
#include "vif/hal/interrupts.h"
#include "vif/hal/pads.h"
#include "vif/hal/pixel_clock.h"
#include "vif/hal/wdma.h"

namespace vemo::test {
namespace {

using namespace vif;
using sim::BitOf;
using sim::RegisterAt;
using Registers = std::map<u32, u32>;

// Checks the register layer from three sides: id maps by their return values, setters by the
// registers they change, and per-device words by reading them back through each group's indirect
// window. Most tests walk a table. Those that compare whole register changes or complete device
// set-ups build a new board for each row, while the fixture's tests keep one board, so their steps
// build on each other. Register banks follow the group, 0x1304 plus its number, and a device's
// sub-channel is its number modulo four.
constexpr u32 kUntouched = 0xDEAD;

TEST(VifIdMaps, EachMapTakesItsRangeAndLeavesItsResultAloneOtherwise) {
    // The port is bound here so that this three-argument map fits the same two-argument table
    // column as the others.
    const auto port0 = [](u32 pipe, u32* id) { return HalVif_GetPipePort2ISRCBID(pipe, 0, id); };
    const auto port1 = [](u32 pipe, u32* id) { return HalVif_GetPipePort2ISRCBID(pipe, 1, id); };
    const auto port2 = [](u32 pipe, u32* id) { return HalVif_GetPipePort2ISRCBID(pipe, 2, id); };
    // Devices and groups convert by four: device 13 is in group 3, and group 3 starts at device
    // 12. Pads 1 and 2 are crossed: pad 1 leads to channel 8 in group 2, and pad 2 to channel 4 in
    // group 1. Sources are not one continuous range either: on port 0, pipe 3 gives 3 but pipe 5
    // gives 41, while on port 1 pipes 0 and 5 give 44 and 49.
    const struct {
        const char* map;
        std::function<int(u32, u32*)> function;
        u32 input;
        int result;
        u32 output;
    } kCases[] = {
        {"channel to physical", HalVif_ChnID2PhyChn, 15, 0, 15},
        {"channel to physical", HalVif_ChnID2PhyChn, 16, -1, kUntouched},
        {"physical to channel", HalVif_PhyChn2ChnID, 16, -1, kUntouched},
        {"channel to device", HalVif_ChnID2DevID, 16, -1, kUntouched},
        {"device to channel", HalVif_DevID2ChnID, 16, -1, kUntouched},
        {"device to group", HalVif_DevID2GroupID, 13, 0, 3},
        {"device to group", HalVif_DevID2GroupID, 16, -1, kUntouched},
        {"group to device", HalVif_GroupID2DevID, 3, 0, 12},
        {"group to device", HalVif_GroupID2DevID, 4, -1, kUntouched},
        {"pad to channel", HalVif_GetChnBySNRPadID, 1, 0, 8},
        {"pad to channel", HalVif_GetChnBySNRPadID, 2, 0, 4},
        {"pad to device", HalVif_GetDevIDBySNRPadID, 3, 0, 12},
        {"pad to device", HalVif_GetDevIDBySNRPadID, 4, -1, kUntouched},
        {"group to pad", HalVif_GetSNRPadIDByGroupID, 2, 0, 1},
        {"group to pad", HalVif_GetSNRPadIDByGroupID, 1, 0, 2},
        {"group to pad", HalVif_GetSNRPadIDByGroupID, 4, -1, kUntouched},
        {"pipe to source, port 0", port0, 3, 0, 3},
        {"pipe to source, port 0", port0, 5, 0, 41},
        {"pipe to source, port 1", port1, 0, 0, 44},
        {"pipe to source, port 1", port1, 5, 0, 49},
        {"pipe to source, port 0", port0, 8, -1, kUntouched},
        {"pipe to source, port 2", port2, 3, -1, kUntouched},
    };
    for (const auto& [map, function, input, result, output] : kCases) {
        // The marker is no valid result of a map, so finding it afterwards shows that a refused
        // input wrote nothing.
        u32 mapped = kUntouched;
        EXPECT_EQ(function(input, &mapped), result) << map << " " << input;
        EXPECT_EQ(mapped, output) << map << " " << input;
        // A null result pointer has to be refused even for an input that is otherwise in range.
        EXPECT_EQ(function(input, nullptr), -1) << map << " " << input;
    }
}

// The registers whose value the call has changed, by address.
Registers Changes(const Board& board, const std::function<void()>& call) {
    // Compares a snapshot from before the call with one from after it. A write that leaves a
    // register at its old value is not reported, and neither is a pulse that ends where it began,
    // so such effects need the write trace instead.
    Registers before;
    for (const auto& [address, value] : board.chip.registers.Snapshot()) {
        before[address] = value;
    }
    call();
    Registers changed;
    for (const auto& [address, value] : board.chip.registers.Snapshot()) {
        // A register that the first snapshot lacks counts as changed whatever its value.
        if (!before.contains(address) || before.at(address) != value) {
            changed[address] = value;
        }
        // Registers found in both snapshots are taken out, so that what remains has disappeared
        // from the second one.
        before.erase(address);
    }
    for (const auto& [address, value] : before) {
        // A register missing from the second snapshot is reported as zero.
        changed[address] = 0;
    }
    return changed;
}

class VifRegisterLayerTest : public testing::Test {
protected:
    VifRegisterLayerTest() {
        board.chip.Get<sim::Vif>();
        board.Load();
    }

    // What the chip reads back through a group's indirect window.
    std::array<u32, 4> ReadBack(u32 group, u32 subChannel, u32 function) {
        // The selection has to be written first, since the write to 0x3E makes the chip fetch the
        // selected words into 0x46 to 0x49. Function 2 of sub-channel 1 is selected with 0x8000 |
        // 2 << 9 | 1 = 0x8401.
        board.chip.registers.Write(RegisterAt(0x1304 + group, 0x40), 0x8000 | function << 9 | subChannel);
        board.chip.registers.Write(RegisterAt(0x1304 + group, 0x3E), 0);
        std::array<u32, 4> words{};
        for (u32 word = 0; word < 4; ++word) {
            words[word] = board.chip.registers.Peek(0x1304 + group, 0x46 + word);
        }
        return words;
    }

    Board board;
};

TEST(VifRegisterLayer, PinsClocksAndDmaSettingsLandInTheirFields) {
    const auto at = RegisterAt;
    // Wraps a clock setting together with the check of its return value. For pad 2 the rate code
    // sits from bit 2 and the off flag in bit 0: 24000 has code 7, so 7 << 2 | 1 = 0x1D. Pad 3
    // uses the upper byte: 37125 has code 11, so 11 << 10 | 0x100 = 0x2D00. An unknown rate
    // returns -1 and leaves the off flag set even when the call asked for a running clock.
    const auto setMclk = [](u32 pad, u32 rate, int result) {
        return [=] { EXPECT_EQ(HalVif_SetMCLK(pad, true, rate), result); };
    };
    // The expected map is complete: a register changed beyond those listed fails the row, and an
    // empty map means that the call must change nothing. That is how the rows for channels 5 and 6
    // show that only a group's first channel drives its shared pins and pixel clock. The threshold
    // row shows a limit: 40 is cut to 31, which lands in the upper byte as 0x1F00.
    const struct {
        const char* what;
        std::function<void()> call;
        Registers expected;
    } kCases[] = {
        {"reset of a group's second channel", [] { HalVif_SensorReset(5, 1); }, {}},
        {"reset of group 1", [] { HalVif_SensorReset(4, 1); }, {{at(0x1305, 0x00), 0x0004}}},
        {"RGB input of a group's third channel", [] { HalVif_SensorRgbIn(6, 1); }, {}},
        {"syncs of a parallel sensor, active high",
         [] {
             // Both polarities share register 0x07, so the row expects their combined value.
             // Active high sets bits 8, 9 and 12, and active low sets bits 0 and 1.
             HalVif_SensorHsyncPolarity(4, 0);
             HalVif_SensorVsyncPolarity(4, 0);
         },
         {{at(0x1305, 0x07), 0x1300}}},
        {"syncs of a parallel sensor, active low",
         [] {
             HalVif_SensorHsyncPolarity(4, 1);
             HalVif_SensorVsyncPolarity(4, 1);
         },
         {{at(0x1305, 0x07), 0x0003}}},
        {"RGB input of group 1", [] { HalVif_SensorRgbIn(4, 1); }, {{at(0x1305, 0x06), 0x1000}}},
        {"MCLK of pad 2 at 24 MHz", setMclk(2, 24000, 0), {{at(0x1038, 0x65), 0x001D}}},
        {"MCLK of pad 2 at an unknown rate", setMclk(2, 25000, -1), {{at(0x1038, 0x65), 0x0001}}},
        {"MCLK of pad 2 started at an unknown rate",
         [] { EXPECT_EQ(HalVif_SetMCLK(2, false, 25000), -1); },
         {{at(0x1038, 0x65), 0x0001}}},
        {"MCLK of pad 3 at 37.125 MHz", setMclk(3, 37125, 0), {{at(0x1038, 0x66), 0x2D00}}},
        {"MCLK of pad 4", setMclk(4, 24000, -1), {}},
        {"pixel clock of group 1 from pad 1",
         [] { HalVif_SetPclkSource(4, 1, false, true); },
         {{at(0x113A, 0x28), 0x0900}}},
        {"pixel clock of a second channel", [] { HalVif_SetPclkSource(5, 1, false, true); }, {}},
        {"pixel clock of group 3 from pad 3",
         [] { HalVif_SetPclkSource(12, 3, false, false); },
         {{at(0x113A, 0x29), 0x0C00}}},
        {"parallel pad 1 into group 1",
         [] { HalVif_ParallelPclkSrc(1, 4); },
         {{at(0x113A, 0x27), 0x0C00}, {at(0x113A, 0x28), 0x1818}}},
        {"parallel pad 1 into group 2",
         [] { HalVif_ParallelPclkSrc(1, 8); },
         {{at(0x113A, 0x27), 0x0C00}, {at(0x113A, 0x28), 0x0018}, {at(0x113A, 0x29), 0x0018}}},
        {"BT656 clocks of group 1",
         [] { HalVif_BT656SE4MX(1); },
         {{at(0x113A, 0x27), 0x000C}, {at(0x113A, 0x28), 0x6040}}},
        {"BT656 clocks of group 2",
         [] { HalVif_BT656DE2MX(2); },
         {{at(0x113A, 0x27), 0x000C}, {at(0x113A, 0x28), 0x0040}, {at(0x113A, 0x29), 0x0060}}},
        {"BT656 clocks of group 3",
         [] { HalVif_BT656SE1MX(3); },
         {{at(0x113A, 0x27), 0x000C}, {at(0x113A, 0x28), 0x0040}, {at(0x113A, 0x29), 0x4000}}},
        {"BT656 source of group 2",
         [] { HalVif_SelectSource(8, InputSource::Bt656); },
         {{at(0x1306, 0x00), 0x0400}, {at(0x1306, 0x34), 0x0008}}},
        {"BT656 source of group 1",
         [] { HalVif_SelectSource(4, InputSource::Bt656); },
         {{at(0x1305, 0x00), 0x0400}, {at(0x1305, 0x34), 0x0008}}},
        {"BT656 source of group 3", [] { HalVif_SelectSource(12, InputSource::Bt656); }, {{at(0x1307, 0x00), 0x0400}}},
        {"BT1120 source of group 0",
         [] { HalVif_SelectSource(0, InputSource::Bt1120); },
         {{at(0x1304, 0x00), 0x0400}, {at(0x1304, 0x3C), 0x0002}}},
        {"four double-edge channels on group 1",
         [] { HalVif_ITU_TDMConfig(1, kVifMultiplexFour, kVifClockDoubleEdge); },
         {{at(0x1305, 0x3C), 0x0344}}},
        {"the last FIFO joins group 3",
         [] { EXPECT_EQ(HalVif_SetIOPad(3, kPadBusBt656, 0), 0); },
         {{at(0x1303, 0x00), 0x0010}}},
        {"an unknown precision", [] { EXPECT_EQ(VifIsp_WDMASetPitch(0, 1920, 1080, DmaPrecision{9}), -1); }, {}},
        {"no second address",
         [] { VifIsp_WDMABase1Addr(3, BusAddr{0}); },
         {{at(0x1308, 0x6E), 0x00FF}, {at(0x1308, 0x6F), 0x8000}}},
        {"a high-priority threshold above 31", [] { VifIsp_WDMAReqHighPriThd(0, 40); }, {{at(0x1308, 0x0C), 0x1F00}}},
        {"raw store of DMA 7", [] { VifIsp_RAW_Store_Mode(7, 0, true); }, {{at(0x1302, 0x12), 0x1000}}},
        {"DMA 2 packs four pixels at the top",
         [] { VifIsp_4Pixel_Data_Pak_AtMsb_To_Wdma(2, true); },
         {{at(0x1308, 0x79), 0x0400}}},
        {"DMA 1 in automatic mode", [] { VifIsp_WDMAAuto(1, true); }, {{at(0x1308, 0x20), 0x0010}}},
        {"DMA 0 starts after two lines", [] { VifIsp_WDMAStartLineCntThreshold(0, 2); }, {{at(0x1308, 0x03), 0x0200}}},
        {"DMA 0 limited to 1 MiB",
         [] { VifIsp_RawStorePipeUpdateLimit(0, 0x100000); },
         {{at(0x1308, 0x06), 0xFFFE}, {at(0x1308, 0x07), 0x8000}}},
        {"raw store of DMA 9", [] { VifIsp_RAW_Store_Mode(9, 0, true); }, {{at(0x1302, 0x13), 0x0002}}},
        {"raw store in another mode", [] { VifIsp_RAW_Store_Mode(5, 1, true); }, {}},
        {"real-time input 2 of the ISP", [] { VifIsp_EnableISP(2, true); }, {{at(0x1302, 0x05), 0x0004}}},
        {"real-time input 3 of the ISP", [] { VifIsp_EnableISP(3, true); }, {}},
    };
    for (const auto& [what, call, expected] : kCases) {
        // Each row needs its own board: on a shared one, a value already set by an earlier row
        // would not show up as a change.
        Board board;
        board.chip.Get<sim::Vif>();
        board.Load();
        EXPECT_EQ(Changes(board, call), expected) << what;
    }
}

// The sensor interface reaches these through its own clock codes, and its tests compose both tables; the rates
// alone are checked here so that a misread code fails this component's tests.
TEST(VifRegisterLayer, EachMclkRateHasItsCode) {
    const std::pair<u32, u32> kCodes[] = {{27000, 0}, {72000, 1}, {61700, 2}, {54000, 3}, {48000, 4}, {43200, 5},
                                          {36000, 6}, {24000, 7}, {21600, 8}, {12000, 9}, {5400, 10}, {37125, 11}};
    Board board;
    board.chip.Get<sim::Vif>();
    board.Load();
    // All rates go through the same register of one board, and the whole word is compared, so each
    // call must clear the code before it. Going from 72000 to 61700 has to turn 0x0400 into
    // 0x0800, not 0x0C00.
    for (const auto& [rateKhz, code] : kCodes) {
        EXPECT_EQ(HalVif_SetMCLK(0, false, rateKhz), 0);
        EXPECT_EQ(board.chip.registers.Peek(0x1038, 0x62), code << 10) << rateKhz;
    }
}

TEST_F(VifRegisterLayerTest, TheMclkCapabilityAndThePadInputsFollowTheBoard) {
    // The optional rate is refused until the capability is set. Pad 1 still refuses it after pad 0
    // has been given it, so the capability is kept per pad, while 21600 needs none.
    HalVifSetMCLKSupport(0, kOptionalMclkKhz, 0);
    EXPECT_EQ(HalVif_QueryMCLK(0, kOptionalMclkKhz), -1);
    HalVifSetMCLKSupport(0, kOptionalMclkKhz, 1);
    EXPECT_EQ(HalVif_QueryMCLK(0, kOptionalMclkKhz), 0);
    EXPECT_EQ(HalVif_QueryMCLK(1, kOptionalMclkKhz), -1);
    EXPECT_EQ(HalVif_QueryMCLK(1, 21600), 0);

    // MIPI mode 2 of pad 0 uses the pins of registers 0x21 to 0x26.
    board.chip.registers.Poke(RegisterAt(0x103C, 0x69), 2);
    Registers expected;
    for (u32 pin = 0x21; pin <= 0x26; ++pin) {
        expected[RegisterAt(0x103E, pin)] = 0x50;
    }
    // The pin mode was stored before this call, so it is not among the changes. The six input
    // registers must be the only ones touched.
    EXPECT_EQ(Changes(board, [] { HalVifDataIeConfig(0, true); }), expected);
}

// The format word of a MIPI device: bits 0-1 the format group, bits 4-5 the precision code.
TEST_F(VifRegisterLayerTest, EachMipiPrecisionHasItsFormatGroupAndCode) {
    // The codes do not simply rise with the depth. 12 bits has code 3 in format group 0, giving
    // 0x30, while 14 and 16 bits share code 2 and differ only in the group: 0x21 and 0x20.
    const std::pair<VifPrecision, u32> kFormats[] = {{kVifPrecision8, 0x00},
                                                     {kVifPrecision10, 0x10},
                                                     {kVifPrecision12, 0x30},
                                                     {kVifPrecision14, 0x21},
                                                     {kVifPrecision16, 0x20}};
    const VifGroupAttr mipi{.interfaceMode = kVifIntfMipi};
    ASSERT_EQ(Vemo_VIF_GroupSetConfig(0, &mipi, nullptr), 0);
    for (const auto& [precision, word] : kFormats) {
        const VifDevAttr attr{.crop = {0, 0, 64, 32}, .pixelFormat = 42, .precision = precision};
        ASSERT_EQ(Vemo_VIF_DevSetConfig(0, &attr), 0);
        // The mask keeps the format group and precision code and leaves out the frame decimation
        // in bits 8 to 11. The device is set up again for each precision, so every round must
        // replace the previous code.
        EXPECT_EQ(ReadBack(0, 0, 1)[0] & 0x3F, word) << "precision " << precision;
    }
}

// What a device's set-up leaves in its group's block, by bus and HDR mode. Line words are the first line-count
// interrupt: 10 % of the height before the end on a parallel bus, 30 % on MIPI, 40 % for a 576-line BT656 bus.
TEST(VifRegisterLayer, EachBusAndHdrModeLeavesItsDevicesWords) {
    struct Word {
        u32 subChannel;
        u32 function;  // 1 format, 2 crop, 3 line counts
        u32 word;
        u32 value;
    };
    // These registers hold fields of several settings, so a row compares only the bits under its
    // mask.
    struct Bits {
        u32 bank;
        u32 index;
        u32 mask;
        u32 value;
    };
    constexpr VifRect k64x100{0, 0, 64, 100};
    // Crop words hold first and last positions, both inclusive: left 8 with width 64 ends at 71,
    // and top 4 with height 100 ends at 103. Two-device HDR gives sub-channel 1 the same crop.
    // Line-interleaved HDR carries both exposures in one picture, so the last line becomes 2 * 100
    // - 1 = 199 while the line count stays at 70. For 576 lines, 40 % is 230 after truncation,
    // which leaves 346.
    const struct {
        const char* what;
        u32 device;
        VifGroupAttr group;
        VifDevAttr attr;
        std::vector<Word> words;
        std::vector<Bits> bits;
    } kCases[] = {
        {"parallel, 10 bits, syncs active high",
         0,
         {.interfaceMode = kVifIntfParallel},
         {.crop = k64x100, .pixelFormat = kVifPixelBayerFirst, .precision = kVifPrecision10},
         {{0, 1, 0, 0x10}, {0, 3, 0, 90}},
         {{0x1304, 0x00, 0x1F00, 0x0300}, {0x1304, 0x06, 0x1380, 0x1000}, {0x1304, 0x07, 0x1303, 0x1300}}},
        {"MIPI YUV on pad 2",
         4,
         {.interfaceMode = kVifIntfMipi},
         {.crop = k64x100, .pixelFormat = kVifPixelUyvy, .precision = kVifPrecision8},
         {{0, 1, 0, 0x00}, {0, 3, 0, 70}},
         {{0x1305, 0x06, 0x1000, 0x0000}, {0x113A, 0x28, 0x7F00, 0x0400}}},
        {"MIPI, two-device HDR",
         0,
         {.interfaceMode = kVifIntfMipi, .hdrMode = kVifHdrVirtualChannel},
         {.crop = {8, 4, 64, 100}, .pixelFormat = kVifPixelBayerFirst, .precision = kVifPrecision12},
         {{1, 1, 0, 0x30}, {1, 2, 0, 8}, {1, 2, 1, 71}, {1, 2, 2, 4}, {1, 2, 3, 103}, {1, 3, 0, 70}},
         {}},
        {"MIPI, line-interleaved HDR",
         0,
         {.interfaceMode = kVifIntfMipi, .hdrMode = kVifHdrLineInterleaved},
         {.crop = k64x100, .pixelFormat = kVifPixelBayerFirst, .precision = kVifPrecision10},
         {{0, 2, 3, 199}, {1, 1, 0, 0x10}, {1, 2, 3, 199}, {1, 3, 0, 70}},
         {{0x1304, 0x00, 0x0030, 0x0010}}},
        {"BT656 at half the frame rate",
         0,
         {.interfaceMode = kVifIntfBt656, .multiplexMode = kVifMultiplexOne},
         {.crop = {0, 0, 720, 576}, .pixelFormat = kVifPixelUyvy, .frameMask = kVifRateHalf},
         {{0, 1, 0, 0x824}, {0, 3, 0, 346}},
         {}},
    };
    for (const auto& [what, device, group, attr, words, bits] : kCases) {
        SCOPED_TRACE(what);
        Board board;
        board.chip.Get<sim::Vif>();
        board.Load();
        // The group has to be configured first, because its bus and HDR mode decide which words
        // the device's set-up writes.
        ASSERT_EQ(Vemo_VIF_GroupSetConfig(device / 4, &group, nullptr), 0);
        ASSERT_EQ(Vemo_VIF_DevSetConfig(device, &attr), 0);
        const u32 bank = 0x1304 + device / 4;
        for (const auto& [subChannel, function, word, value] : words) {
            // The window shows one selection at a time, so each expected word selects its
            // sub-channel and function again before it is read.
            board.chip.registers.Write(RegisterAt(bank, 0x40), 0x8000 | function << 9 | subChannel);
            board.chip.registers.Write(RegisterAt(bank, 0x3E), 0);
            EXPECT_EQ(board.chip.registers.Peek(bank, 0x46 + word), value)
                << "sub-channel " << subChannel << ", function " << function << ", word " << word;
        }
        for (const auto& [bitsBank, index, mask, value] : bits) {
            EXPECT_EQ(board.chip.registers.Peek(bitsBank, index) & mask, value)
                << std::hex << "bank " << bitsBank << ", register " << index;
        }
    }
}

TEST_F(VifRegisterLayerTest, TheIndirectWindowKeepsEachSubChannelsWords) {
    HalVif_Crop(9, 16, 8, 1280, 720);
    EXPECT_THAT(ReadBack(2, 1, 2), testing::ElementsAre(16, 1295, 8, 727));
    EXPECT_THAT(ReadBack(2, 0, 2), testing::Each(0));

    // The decimation takes bits 8-11 of the format word and leaves the format in bits 0-7 alone.
    HalVif_SensorFormatGroup(0, 1, 2, kCode12Bits);
    // The format word so far is 0x39, and three quarters puts 0xC into bits 8 to 11, giving 0xC39.
    HalVif_FrameMask(0, kVifRateThreeQuarters);
    EXPECT_EQ(ReadBack(0, 0, 1)[0], 0xC39u);
    // The log is emptied here so that the message found below belongs to the quarter rate.
    board.TakeLog();
    HalVif_FrameMask(0, kVifRateQuarter);
    // The unsupported rate clears the decimation field instead of keeping the 0xC of the rate
    // before it.
    EXPECT_EQ(ReadBack(0, 0, 1)[0], 0x039u);
    EXPECT_TRUE(board.Logged("unsupport frame rate"));
    HalVif_FrameMask(0, kVifRateHalf);
    EXPECT_EQ(ReadBack(0, 0, 1)[0], 0x839u);
    HalVif_FrameMask(0, kVifRateEighth);
    EXPECT_EQ(ReadBack(0, 0, 1)[0], 0x239u);

    // Three separate calls fill the four words of one function, so each must keep what the others
    // wrote. The pixel count is split in two: 0x123456 becomes 0x3456 in the third word and 0x12
    // in the fourth.
    HalVif_Vif2IspLineCnt0(5, 700);
    HalVif_Vif2IspLineCnt1(5, 900);
    HalVif_Vif2IspPixCnt(5, 0, 0x123456);
    EXPECT_THAT(ReadBack(1, 1, 3), testing::ElementsAre(700, 900, 0x3456, 0x12));
}

TEST_F(VifRegisterLayerTest, ResetsAndClearsArePulses) {
    // This is a reference to the live trace, so the helper below also sees the writes made after
    // this point.
    const auto& writes = board.chip.registers.Trace();
    // Collects the level of one bit after each write that changed it, skipping writes that touched
    // only other bits. A result of false, true is therefore a single low pulse.
    const auto pulses = [&](u32 address, u32 bit) {
        std::vector<bool> levels;
        for (const sim::RegisterWrite& write : writes) {
            if (write.address == address && BitOf(write.Rising() | write.Falling(), bit)) {
                levels.push_back(BitOf(write.value, bit));
            }
        }
        return levels;
    };
    // The reset bits have to start high, or the falling edge of the pulse would not count as a
    // change.
    board.chip.registers.Poke(RegisterAt(0x1302, 0x09), 0x0078);
    board.chip.registers.Poke(RegisterAt(0x1342, 0x46), 0x0002);

    VifIsp_WDMAReset(5);
    EXPECT_THAT(pulses(RegisterAt(0x1302, 0x09), 4), testing::ElementsAre(false, true));
    // DMA 5 is reset by one register alone, whereas DMA 9 below must pulse a bit in both.
    EXPECT_THAT(pulses(RegisterAt(0x1342, 0x46), 1), testing::IsEmpty());
    VifIsp_WDMAReset(9);
    EXPECT_THAT(pulses(RegisterAt(0x1302, 0x09), 5), testing::ElementsAre(false, true));
    EXPECT_THAT(pulses(RegisterAt(0x1342, 0x46), 1), testing::ElementsAre(false, true));

    HalVif_ITU_TDM_IrqClr(6, 3);
    // The search returns the first write to the clear register. Channel 6 is sub-channel 2 of
    // group 1, and its flags 3 are expected in bits 8 and 9.
    const auto clear = std::ranges::find(writes, RegisterAt(0x1305, 0x6A), &sim::RegisterWrite::address);
    // The iterator is dereferenced next, so the test has to stop here if no such write was made.
    ASSERT_NE(clear, writes.end());
    EXPECT_EQ(clear->OnesWritten(), 0x300u);
}

}  // namespace
}  // namespace vemo::test
