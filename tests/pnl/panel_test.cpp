/*
 * Drives the panel driver through its VemoPnl calls on a simulated chip and checks what arrives:
 * register contents, the clock that the synthesiser makes, and the packets and words that a
 * modelled panel receives. Most tests use a fixture that loads the module with the panel model
 * attached; they create a panel by link type, hand it a configuration record and then look at the
 * registers or the model. Registers are often poked first, so that a bit cleared or left alone by
 * the driver can be told from one that was zero to begin with. The last two tests build their own
 * boards because they control how the module starts.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "module/steps.h"
#include "pnl/drv/module.h"
#include "pnl/hal/os.h"
#include "tests/pnl/panels.h"

namespace vemo::test {
namespace {

using sim::BitsOf;
using testing::ElementsAre;
using testing::IsEmpty;

class Pnl : public testing::Test {
protected:
    // The body runs after both members are initialised, so the panel model is already on the chip
    // when the module loads.
    Pnl() { board.Load(); }
    u32 Peek(u32 address) const { return board.chip.registers.Peek(address); }

    Board board;
    // Refers into board, so it must stay declared after it.
    sim::Panel& model = board.chip.Add<sim::Panel>();
};

// What the hardware reads from registers that the model does not act on.
struct Setting {
    u32 address;
    u32 mask;
    u32 value;
};

// The value is compared with the masked register, so it must have no bit outside the mask:
// {0x103388, 0xFF00, 7 << 8} looks at the high byte and expects 7 there. A mismatch does not end
// the loop, so one run reports every wrong register by its address.
void ExpectSettings(std::initializer_list<Setting> settings) {
    for (const Setting& each : settings) {
        EXPECT_EQ(Board::The().chip.registers.Peek(each.address) & each.mask, each.value)
            << std::hex << "at 0x" << each.address;
    }
}

TEST_F(Pnl, AParallelPanelsSettingsReachTheirRegisters) {
    // All ones beforehand make the zeros expected below proof of a write.
    for (const u32 address : {0x101EA0, 0x116DE2}) {
        board.chip.registers.Poke(address, 0xFFFF);
    }
    // Bit 15 goes with an active spread spectrum, as the sweep test shows, and a record that does
    // not ask for one must clear it.
    board.chip.registers.Poke(0x10339C, 0x8000);
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_TTL);
    VemoPnlParamConfig param = kParallelPanel;
    param.u16Dclk = 25;  // the top of its band
    param.enRgbMode = 3;
    param.swap.u8MlSwap = 1;
    ASSERT_TRUE(VemoPnlSetParamConfig(panel, &param));
    ExpectSettings({
        {0x101EA0, 0xFFFF, 0},
        {0x116DE2, 0xFFFF, 0},
        {0x115646, 1 << 4, 1 << 4},
        {0x1151FC, 0x01C0, 0x0180},
        {0x10339C, 0x8000, 0},
        {0x103380, 0xFFFF, 0x2201},
        {0x103382, 0xFFFF, 0x0420},
        {0x103384, 0xFFFF, 0x0083},
        {0x103386, 0xFFFF, 3},
        {0x103394, 0xFFFF, 0x0001},
        {0x103396, 0xFFFF, 0},
    });
    // The mode sits in bits 6 and 7 of 0x1151FC: mode 3 gave 2 there (0x80), and mode 1 gives 1
    // (0x40). 25 and 150 MHz share the words at 0x103380 and 0x103382 but differ in the next two,
    // so a change of clock has to rewrite those.
    param.enRgbMode = 1;
    param.u16Dclk = 150;
    ASSERT_TRUE(VemoPnlSetParamConfig(panel, &param));
    ExpectSettings({{0x1151FC, 0x00C0, 0x0040},
                    {0x103380, 0xFFFF, 0x2201},
                    {0x103382, 0xFFFF, 0x0420},
                    {0x103384, 0xFFFF, 0x0041},
                    {0x103386, 0xFFFF, 0}});

    // The TTL pads keep the bits outside their field.
    board.chip.registers.Poke(0x103CD8, 0);
    const VemoPnlUnifiedParamConfig pads{
        .enLinkType = VEMO_PNL_LINK_TTL, .flags = {.bPadMuxFlag = 1}, .u16PadMode = 0x0FFF};
    // From a cleared register, pad mode 0x0FFF comes out as 0x0737: bits 3, 6, 7 and 11 lie
    // outside the field and are not set.
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &pads));
    EXPECT_EQ(Peek(0x103CD8), 0x0737u);

    // A delta panel: its line orders, a source that names no channel, its pads, and no spread spectrum unless asked.
    board.chip.registers.Poke(0x10339C, 0x8000);
    PnlCtxEntry* delta = CreatePanel(VEMO_PNL_LINK_SRGB, 1);
    VemoPnlUnifiedParamConfig unified{
        .enLinkType = VEMO_PNL_LINK_SRGB,
        .flags = {.bSwapChnFlag = 1, .bPadMuxFlag = 1, .bRgbDeltaFlag = 1},
        .swap = {.enSwapChR = 5, .enSwapChG = 2, .enSwapChB = 1},
        .enRgbMode = 1,
        .u16PadMode = 1,
        .u8Dswap = 1,
        .enDeltaOddOrder = 1,
        .enDeltaEvenOrder = 5,
    };
    // The low six bits of 0x1151FC hold two bits for each colour: blue's 1 lowest, green's 2 next,
    // red's on top. Red's 5 has to become 0, giving 0b001001; merely cutting it to two bits would
    // leave 1 there.
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(delta, &unified));
    ExpectSettings({{0x115436, 0xFF, 0xA5},
                    {0x1151FC, 0x013F, 0b001001},
                    {0x103CE8, 0x1300, 0x1000},
                    {0x115432, 1 << 6, 1 << 6},
                    {0x10339C, 0x8000, 0}});
    // The pad field depends on the mode: pad mode 1 under mode 1 set bit 12 and left bits 8 and 9
    // clear, while pad mode 3 under mode 2 sets bits 8 and 9.
    unified.enRgbMode = 2;
    unified.u16PadMode = 3;
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(delta, &unified));
    ExpectSettings({{0x103CE8, 0x0300, 0x0300}});
}

TEST_F(Pnl, ADsiPanelsSettingsReachTheirRegisters) {
    board.chip.registers.Poke(0x1ECE, 1 << 8);  // the second revision sends bursts
    // With the board's own pad setup inactive, the driver has to set the pads itself.
    board.chip.pads.active = false;
    for (u32 address = 0x101E70; address <= 0x101E7E; address += 2) {
        board.chip.registers.Poke(address, 0xFFFF);
    }
    for (const u32 address :
         {0x101E12, 0x101E1E, 0x153502, 0x153508, 0x153510, 0x153518, 0x153540, 0x153546, 0x15356A}) {
        board.chip.registers.Poke(address, 0xFFFF);
    }
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_MIPI_DSI);
    // The DSI record has no channel selection of its own, so the one stored by this call is what
    // the DSI call below works with. The two calls must stay in this order.
    VemoPnlParamConfig param{.enLinkType = VEMO_PNL_LINK_MIPI_DSI, .aenChSel = {1, 0, 2, 3, 9}};  // 9 is 4
    ASSERT_TRUE(VemoPnlSetParamConfig(panel, &param));
    // A lane's word is its channel << 12, the channel << 2 and a polarity bit, which in this
    // record is 1 for a 0 and 0 for a 2. Lane 0 has channel 1 and a 2, giving 0x1004; lane 1 has
    // channel 0 and a 0, giving 0x0001; lane 4's channel 9 counts as 4, giving 0x4010.
    VemoPnlMipiDsiConfig dsi{.link = kDsiLink, .au8PolCh = {2, 0, 2, 0, 2}};
    dsi.link.enLaneNum = 2;
    dsi.link.enCtrlMode = VEMO_PNL_DSI_BURST_MODE;
    // The times are all different, so two that changed places would show in the packed registers.
    dsi.link.phy = {.u8HsTrail = 11,
                    .u8HsPrpr = 12,
                    .u8HsZero = 13,
                    .u8ClkHsPrpr = 14,
                    .u8ClkHsExit = 15,
                    .u8ClkTrail = 16,
                    .u8ClkZero = 17,
                    .u8ClkHsPost = 18,
                    .u8DaHsExit = 19,
                    .u8TimeCon2Byte0 = 20,
                    .u8Lpx = 21,
                    .u8TaGet = 22,
                    .u8TaSure = 23,
                    .u8TaGo = 24};
    // The trace starts here and goes on growing behind the reference, so it has to be taken before
    // the call. The model's byte offsets are halved to make a register address.
    const auto& resets = board.chip.registers.Trace(sim::Panel::kDsiHost + 0x010 / 2, sim::Panel::kDsiHost + 0x010 / 2);
    ASSERT_TRUE(VemoPnlSetMipiDsiConfig(panel, &dsi));

    ExpectSettings({
        {0x101E12, 0xFFFF, 0},
        {0x101E1E, 0xFFFF, 0},
        {0x101E1A, 0xFFFF, 0x2000},
        {0x101E70, 0xFFFF, 0},
        {0x101E7E, 0xFFFF, 0},
        {0x116120, 1 << 2, 1 << 2},
        {0x103388, 0xFF00, 7 << 8},
        {0x115064, 1, 1},
        {0x153500, 0xFFFF, 1},
        {0x153502, 0xFFFF, 0},
        {0x153506, 0xFFFF, 0x0F8B},
        {0x153528, 0xFFFF, 0x0080},
        {0x153538, 0xFFFF, 0xC000},
        {0x15353A, 0xFFFF, 0x0080},
        {0x153508, 0xFFFF, 0},
        {0x153510, 0xFFFF, 0},
        {0x153518, 0xFFFF, 0},
        {0x153540, 0xFFFF, 0},
        {0x153546, 0xFFFF, 0},
        {0x15356A, 0xFFFF, 0},
        {0x15350C, 0xFFFF, 0x1004},
        {0x153514, 0xFFFF, 0x0001},
        {0x15351C, 0xFFFF, 0x2008},
        {0x153544, 0xFFFF, 0x300D},
        {0x15354A, 0xFFFF, 0x4010},
        // The DSI host makes its own timing, and the LCD output's is left alone.
        {0x115448, 0x1FFF, 0},
        {0x11544A, 0x1FFF, 0},
        {0x115470, 0xFFFF, 0},
        {0x115646, 1 << 4, 0},
    });
    // Bits 2 to 5 hold one enable bit for each data lane, not a count: two lanes give 0b0011 and
    // four give 0b1111.
    EXPECT_EQ(model.DsiRegister(0x018) & 0x3C, 0b0011u << 2);
    EXPECT_EQ(model.DsiRegister(0x014) & 3, 3u);
    EXPECT_EQ(model.DsiRegister(0x01C) >> 16 & 3, 3u);
    const u32 lines[] = {model.DsiRegister(0x020), model.DsiRegister(0x024), model.DsiRegister(0x028),
                         model.DsiRegister(0x02C)};
    // The four counts add up to the frame's 1000 lines, so a change to one of them must be made
    // good in another.
    EXPECT_THAT(lines, ElementsAre(4, 16, 10, 970));
    const u32 phyTimes[] = {model.DsiRegister(0x110), model.DsiRegister(0x114), model.DsiRegister(0x118),
                            model.DsiRegister(0x11C)};
    // Four times are packed into a word, lowest byte first: 0x0B0D0C15 is 21, 12, 13 and 11, for
    // u8Lpx, u8HsPrpr, u8HsZero and u8HsTrail. One does not pass through unchanged: u8ClkTrail's
    // 16 arrives as 26, the 0x1A at the top of the third word.
    EXPECT_THAT(phyTimes, ElementsAre(0x0B0D0C15, 0x13161718, 0x1A110114, 0x000F120E));
    ASSERT_FALSE(resets.empty());
    // Only the first write to this register is pinned down; what follows it in the trace is left
    // open.
    EXPECT_EQ(resets.front().value, 5u);

    // A second call on the same panel must move what depends on the lane count, here the enable
    // bits and 0x101E1A.
    dsi.link.enLaneNum = 4;
    ASSERT_TRUE(VemoPnlSetMipiDsiConfig(panel, &dsi));
    EXPECT_EQ(model.DsiRegister(0x018) & 0x3C, 0b1111u << 2);
    ExpectSettings({{0x101E1A, 0xFFFF, 0x1000}});

    // Word counts of the line's periods, 24 bits a pixel: without sync pulses the pulse's time goes to the back
    // porch, and the front porch pays for each lane's turn into high speed (15 + 21 + 12 + 13 byte clocks).
    const struct {
        u32 mode, lanes, hsa, hbp, hfp;
    } kWordCounts[] = {
        {VEMO_PNL_DSI_BURST_MODE, 2, 4, 80, 76},
        {VEMO_PNL_DSI_BURST_MODE, 4, 4, 80, 4},
        {VEMO_PNL_DSI_SYNC_EVENT, 2, 4, 80, 76},
        {VEMO_PNL_DSI_SYNC_PULSE, 2, 20, 52, 76},
    };
    // A lane's turn costs 61 byte clocks. Two lanes take 122 and leave 76 of the front porch,
    // which makes it 198 before the deduction; four would take 244, more than there is, so the
    // count stops at 4 instead of wrapping below zero.
    for (const auto& [mode, lanes, hsa, hbp, hfp] : kWordCounts) {
        SCOPED_TRACE(testing::Message() << mode << " " << lanes);
        dsi.link.enCtrlMode = mode;
        dsi.link.enLaneNum = lanes;
        ASSERT_TRUE(VemoPnlSetMipiDsiConfig(panel, &dsi));
        EXPECT_THAT((std::array{model.DsiRegister(0x030), model.DsiRegister(0x034), model.DsiRegister(0x038),
                                model.DsiRegister(0x03C), model.DsiRegister(0x01C) & 0x3FFF}),
                    ElementsAre(hsa, hbp, hfp, 0, 2700));
    }

    // A panel created for another link must refuse the DSI record.
    EXPECT_FALSE(VemoPnlSetMipiDsiConfig(CreatePanel(VEMO_PNL_LINK_TTL, 1), &dsi));

    // The unified record sets a lane's polarity bit for any byte but 0, and brings its own channel selection.
    const VemoPnlUnifiedParamConfig unified{
        .enLinkType = VEMO_PNL_LINK_MIPI_DSI,
        .flags = {.bMipiDsiFlag = 1},
        .dsi = {.link = kDsiLink, .au8PolCh = {0, 3, 0, 2, 0}, .aenChSel = {0, 1, 2, 3, 4}},
    };
    // Lane 1 now has channel 1 and a 3, giving 0x1000 + 4 + 1 = 0x1005. A 0 leaves the polarity
    // bit clear here, the reverse of what it did in the DSI record above.
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &unified));
    ExpectSettings({{0x15350C, 0xFFFF, 0x0000},
                    {0x153514, 0xFFFF, 0x1005},
                    {0x15351C, 0xFFFF, 0x2008},
                    {0x153544, 0xFFFF, 0x300D},
                    {0x15354A, 0xFFFF, 0x4010}});
}

TEST_F(Pnl, AParallelPanelGetsItsTimingAndAnyClockInRange) {
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_TTL);
    VemoPnlParamConfig param = kParallelPanel;
    // Every whole number of MHz from 13 to 187 has to work. The synthesiser runs at eight times
    // the pixel clock on this link, so 33 MHz needs 264 MHz.
    for (param.u16Dclk = 13; param.u16Dclk <= 187; ++param.u16Dclk) {
        ASSERT_TRUE(VemoPnlSetParamConfig(panel, &param));
        EXPECT_NEAR(model.SynthesiserHz() / 8, param.u16Dclk * 1e6, 100);
    }
    // The match is exact, so a further register showing up in the range fails it. The area, 800 x
    // 480 = 384000 or 0x5DC00, is too big for one register: 0xDC00 goes into 0x115470 and 5 into
    // 0x115472.
    EXPECT_THAT(board.chip.registers.Snapshot(0x115420, 0x115472),
                ElementsAre(std::pair(0x115420, 0x42), std::pair(0x115424, 32), std::pair(0x115426, 45),
                            std::pair(0x115428, 88), std::pair(0x11542A, 256), std::pair(0x11542C, 2 << 8 | 47),
                            std::pair(0x115430, 1), std::pair(0x115448, 800), std::pair(0x11544A, 480),
                            std::pair(0x115470, 384000 & 0xFFFF), std::pair(0x115472, 384000 >> 16)));
    EXPECT_EQ(Peek(0x1151FC), 0b111001u);

    // 4,328 MHz would wrap into the range.
    const auto& synthesiserWrites = board.chip.registers.Trace(0x103380, 0x103396);
    // 4,328,000,000 Hz less 2^32 is 33,032,704 Hz, which would pass for 33 MHz in 32-bit
    // arithmetic.
    for (const u16 megahertz : {9, 12, 188, 4328}) {
        param.u16Dclk = megahertz;
        EXPECT_TRUE(VemoPnlSetParamConfig(panel, &param));
    }
    // The calls succeed, yet the synthesiser must not be touched and so keeps the last clock in
    // range. Four such clocks leave three messages, so one of them goes by without that line.
    EXPECT_THAT(synthesiserWrites, IsEmpty());
    EXPECT_EQ(board.CountInLog("DCLK Out of Range"), 3u);
}

TEST_F(Pnl, EachParallelLinkGetsItsEncoderAndUnlessTheBoardHasSetThemItsPads) {
    const struct {
        u32 link;
        u32 dataType;
        u32 encoder;
        u32 padRegister;
        u32 pads;
    } cases[] = {
        {VEMO_PNL_LINK_TTL, 0, 0x0000, 0x103CD8, 0x01},
        {VEMO_PNL_LINK_BT656, 33, 0x8200, 0x103CC0, 0x10},
        {VEMO_PNL_LINK_BT601, 36, 0x0004, 0x103CE4, 0x10},
        {VEMO_PNL_LINK_BT1120, 17, 0x8300, 0x103CE4, 0x02},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.link);
        PnlCtxEntry* panel = CreatePanel(each.link);
        VemoPnlParamConfig param = kParallelPanel;
        param.enLinkType = each.link;
        param.polarity = {.u8ClkInv = 1, .u8VsyncInv = 1};
        board.chip.registers.Poke(0x1154C0, 0);
        board.chip.registers.Poke(each.padRegister, 0);

        // The board's case comes first because it expects the pads still at 0; after the other
        // case they would hold the driver's value.
        for (const bool boardHasPads : {true, false}) {
            board.chip.pads.active = boardHasPads;
            ASSERT_TRUE(VemoPnlSetParamConfig(panel, &param));
            EXPECT_EQ(Peek(each.padRegister), boardHasPads ? 0 : each.pads);
        }
        EXPECT_EQ(Peek(0x115432), each.dataType);
        EXPECT_EQ(Peek(0x1154C0), each.encoder);
        // The two inversions appear as bits 3 and 4, beside the bit 0 that the timing test also
        // finds for this panel.
        EXPECT_EQ(Peek(0x115430), 0b011001u);
        // The driver keeps two instances at a time, so without this the third case would get no
        // panel.
        VemoPnlDestroyInstance(panel);
    }
}

TEST_F(Pnl, TheSecondPanelsTestPatternIsSwitchedOnInTheFirstOnesBank) {
    const VemoPnlTestPatConfig pattern{.bEn = 1, .u16R = 0x11, .u16G = 0x22, .u16B = 0x33};
    board.chip.registers.Poke(0x116144, 0xAB00);
    ASSERT_TRUE(VemoPnlSetTestPatternConfig(CreatePanel(VEMO_PNL_LINK_TTL, 1), &pattern));
    // Red goes into the low byte of 0x116144, whose high byte 0xAB must survive; green and blue
    // share 0x116142.
    EXPECT_EQ(board.chip.registers.PeekPair(0x116142), 0xAB112233u);
    EXPECT_EQ(Peek(0x115138), 0x8000u);
}

// The DSI panel's lane rate is its pixel rate (1000 x 1000 at 30 Hz) times the bits of a pixel, over its lanes.
TEST_F(Pnl, AParallelPanelLeavesTheFirstSynthesiserToADsiPanel) {
    // 30 million pixels a second at 24 bits on one lane make 720 MHz. Packed RGB666 counts 18
    // bits, so four lanes give 135 MHz, but the loosely packed form fills 24, so three lanes give
    // 240 MHz.
    const struct {
        s16 dsiId;
        u32 format, lanes;
        double laneHz;
    } kPairs[] = {
        {1, VEMO_PNL_DSI_RGB888, 1, 720e6},
        {0, VEMO_PNL_DSI_RGB565, 2, 240e6},
        {1, VEMO_PNL_DSI_RGB666, 4, 135e6},
        {0, VEMO_PNL_DSI_LOOSELY_RGB666, 3, 240e6},
    };
    for (const auto& [dsiId, format, lanes, laneHz] : kPairs) {
        SCOPED_TRACE(format);
        VemoPnlMipiDsiConfig dsi{.link = kDsiLink};
        dsi.link.enFormat = format;
        dsi.link.enLaneNum = lanes;
        PnlCtxEntry* dsiPanel = CreatePanel(VEMO_PNL_LINK_MIPI_DSI, dsiId);
        // The parallel panel takes the other id, so both ways of sharing out the ids are tried.
        PnlCtxEntry* ttlPanel = CreatePanel(VEMO_PNL_LINK_TTL, static_cast<s16>(1 - dsiId));
        ASSERT_TRUE(VemoPnlSetMipiDsiConfig(dsiPanel, &dsi));
        ASSERT_TRUE(VemoPnlSetParamConfig(ttlPanel, &kParallelPanel));
        // The DSI panel's clock comes from the bank at 0x1033, so the parallel one has to move to
        // 0x1037, although it uses the first bank when it is alone.
        EXPECT_NEAR(model.SynthesiserHz(0x1033), laneHz, 1e3);
        EXPECT_NEAR(model.SynthesiserHz(0x1037) / 8, 33e6, 100);
        VemoPnlDestroyInstance(ttlPanel);
        VemoPnlDestroyInstance(dsiPanel);
    }
}

TEST_F(Pnl, SpreadSpectrumSweepsTheDeviationAtTheModulationRate) {
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_TTL);
    const VemoPnlSscConfig ssc{.bEn = 1, .u16Modulation = 30, .u16Deviation = 10};
    // No clock has been set yet, and the sweep is worked out from the synthesiser's set value, so
    // there is nothing to build on.
    EXPECT_FALSE(VemoPnlSetSscConfig(panel, &ssc));
    ASSERT_TRUE(VemoPnlSetParamConfig(panel, &kParallelPanel));
    ASSERT_TRUE(VemoPnlSetSscConfig(panel, &ssc));

    const double setValue = board.chip.registers.PeekPair(0x103390);
    const double span = Peek(0x10339E);
    // The modulation is in kHz and the deviation in thousandths: 10 must give a step times span
    // that is 0.010 of the set value. The tolerances allow for both being whole numbers.
    EXPECT_NEAR(432e3 * (1 << 17) / setValue / span, 30, 0.1);
    EXPECT_NEAR((Peek(0x10339C) - 0x8000) * span / setValue, 0.010, 0.0002);

    // A step without a span is no direct setting; the lowest modulation is 15 kHz; a deviation must be given.
    const VemoPnlSscConfig withStepAlone{.bEn = 1, .u16Step = 0x10, .u16Modulation = 30, .u16Deviation = 5};
    ASSERT_TRUE(VemoPnlSetSscConfig(panel, &withStepAlone));
    // The span follows from the modulation alone, so halving the deviation leaves it where it was.
    EXPECT_NEAR(Peek(0x10339E), span, 1);
    for (const auto& [modulation, deviation, accepted] : {std::tuple{14, 10, false}, {15, 10, true}, {30, 0, false}}) {
        const VemoPnlSscConfig each{.bEn = 1, .u16Modulation = u16(modulation), .u16Deviation = u16(deviation)};
        EXPECT_EQ(VemoPnlSetSscConfig(panel, &each), u32{accepted}) << modulation << " " << deviation;
    }
    // Half the modulation rate takes twice the span. The refused record for 30 kHz came after the
    // one for 15 kHz, so this also shows that it wrote no span.
    EXPECT_NEAR(Peek(0x10339E), 2 * span, 2);

    VemoPnlParamConfig param = kParallelPanel;
    param.u16SscStep = 0x10;
    ASSERT_TRUE(VemoPnlSetParamConfig(panel, &param));
    // A step in the panel's own record is stored without bit 15, and the sweep that was running is
    // switched off.
    EXPECT_EQ(Peek(0x10339C), 0x0010u);

    // A set value of 0 must be refused, as it was before the first clock was set.
    board.chip.registers.PokePair(0x103390, 0);
    EXPECT_FALSE(VemoPnlSetSscConfig(panel, &ssc));
}

TEST_F(Pnl, TheDsiTableLeavesAsTheStandardsPackets) {
    // An entry is a command, a count and that many bytes, but a count of 0 is still followed by
    // one filler byte. 0xFE, 0xFE, 120 is a wait of 120 ms. The last entry claims 9 bytes where 2
    // are left, so it must be dropped and not read past the end.
    const u8 table[] = {0x11, 0, 0,    0xFE, 0xFE, 120, 0x36, 1, 0x08, 0xB0, 4, 1, 2,
                        3,    4, 0xC0, 2,    5,    6,   0x29, 0, 0,    0xB1, 9, 1, 2};
    using Packet = sim::Panel::DsiPacket;
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_MIPI_DSI);

    const VemoPnlMipiDsiConfig dsi{.link = kDsiLink, .pu8CmdBuf = table, .u32CmdBufSize = sizeof table};
    ASSERT_TRUE(VemoPnlSetMipiDsiConfig(panel, &dsi));
    ASSERT_THAT(model.dsiPackets,
                ElementsAre(Packet{0x05, {0x11}}, Packet{0x15, {0x36, 0x08}}, Packet{0x39, {0xB0, 1, 2, 3, 4}},
                            Packet{0x39, {0xC0, 5, 6}}, Packet{0x05, {0x29}}));
    EXPECT_GE(model.dsiPackets[0].sentAt, 100ms);
    EXPECT_GE(model.dsiPackets[1].sentAt - model.dsiPackets[0].sentAt, 120ms);
    EXPECT_TRUE(model.dsiPackets[0].withFastClock);

    // A line's packets, with their headers and checksums, take the line's time but for rounding to words.
    const u32 lineBytes = model.DsiRegister(0x030) + 10 + model.DsiRegister(0x034) + 10 + model.DsiRegister(0x038) +
                          12 + BitsOf(model.DsiRegister(0x01C), 0, 13);
    // 1000 pixels of 3 bytes make 3000, and the check admits 3000 to 3012, so rounding may
    // lengthen the line but not shorten it.
    EXPECT_NEAR(lineBytes, 3000 + 6, 6);

    model.dsiPackets.clear();
    // 15 bytes end the table right after the data of 0xB0 (3 + 3 + 3 + 6), so the entries behind
    // it must not be sent. The generic type changes the packet types, not the payloads.
    const VemoPnlUnifiedParamConfig unified{
        .enLinkType = VEMO_PNL_LINK_MIPI_DSI,
        .flags = {.bMipiDsiFlag = 1},
        .dsi = {.link = kDsiLink, .pu8CmdBuf = table, .u32CmdBufSize = 15, .enPacketType = VEMO_PNL_DSI_GENERIC},
    };
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &unified));
    ASSERT_THAT(model.dsiPackets,
                ElementsAre(Packet{0x03, {0x11}}, Packet{0x13, {0x36, 0x08}}, Packet{0x29, {0xB0, 1, 2, 3, 4}}));
    EXPECT_FALSE(model.dsiPackets[0].withFastClock);

    model.dsiAnswers = false;
    // A panel that does not answer fails no call: each of the five packets times out, logs its
    // line and lets the next one go.
    EXPECT_TRUE(VemoPnlSetMipiDsiConfig(panel, &dsi));
    EXPECT_EQ(board.CountInLog("Done Time Out"), 5u);
}

TEST_F(Pnl, DefaultPhyTimesKeepTheStandardsLimits) {
    // Whole byte clocks are too coarse for the two prepare windows below this.
    constexpr double kFineEnoughBitRate = 280e6;
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_MIPI_DSI);
    VemoPnlMipiDsiConfig dsi{.link = kDsiLink};
    // A frame is 24 Mbit on one lane, so the sweep runs from 120 Mbit/s at 5 frames a second to
    // 1,488 Mbit/s at 62.
    for (dsi.link.u16Fps = 5; dsi.link.u16Fps <= 62; ++dsi.link.u16Fps) {
        ASSERT_TRUE(VemoPnlSetMipiDsiConfig(panel, &dsi));
        const double bitRate = dsi.link.u16Fps * 24e6;
        SCOPED_TRACE(bitRate);
        EXPECT_NEAR(model.SynthesiserHz(), bitRate, 1e3);

        const double ui = 1e9 / bitRate;
        // Each byte of these registers counts byte clocks of eight bit times. At 240 Mbit/s a bit
        // lasts 4.17 ns, so a count of 2 is 66.7 ns.
        const auto ns = [&](u32 offset, u32 byte) {
            return BitsOf(model.DsiRegister(offset), 8 * byte, 8 * byte + 7) * 8 * ui;
        };
        const double prepare = ns(0x110, 1);
        const double clockPrepare = ns(0x11C, 0);
        EXPECT_GE(ns(0x110, 0), 50);
        EXPECT_GE(prepare, 40 + 4 * ui);
        EXPECT_GE(prepare + ns(0x110, 2), 145 + 10 * ui);
        EXPECT_GE(ns(0x110, 3), std::max(8 * ui, 60 + 4 * ui));
        EXPECT_GE(ns(0x114, 3), 100);
        EXPECT_GE(clockPrepare, 38);
        EXPECT_GE(clockPrepare + ns(0x118, 2), 300);
        EXPECT_GE(ns(0x118, 3), 60);
        EXPECT_GE(ns(0x11C, 1), 60 + 52 * ui);
        // The rate moves in steps of 24 Mbit/s, so the upper limits are checked from 12 frames a
        // second (288 Mbit/s) on. The lower limits hold for the whole sweep.
        if (bitRate >= kFineEnoughBitRate) {
            EXPECT_LE(prepare, 85 + 6 * ui);
            EXPECT_LE(clockPrepare, 95);
        }
    }
}

TEST_F(Pnl, McuWordsArriveInOrderAndTheAutomaticOnesFillTheSlots) {
    // The words come in pairs of a value and its kind, 0 for a command and 1 for data; a delay is
    // followed by its milliseconds. The pair after the end mark must not go out, though the count
    // of 12 includes it. Counts are in words, not pairs.
    const u32 initial[] = {0x2A, 0, 0x12345, 1, VEMO_PNL_MCU_DELAY, 20, 0x29, 0, VEMO_PNL_MCU_END_OF_TABLE, 0, 0x77, 0};
    const u32 automatic[] = {0x2B, 0, 0x10002, 1, 0x2C, 0};
    VemoPnlUnifiedParamConfig config{
        .enLinkType = VEMO_PNL_LINK_MCU,
        .flags = {.bPadMuxFlag = 1, .bMcuPhaseFlag = 1, .bMcuPolarityFlag = 1, .bMcuConfigFlag = 1},
        .u16PadMode = 2,
        .mcuSignals = {.u8McuPhase = 1, .u8McuPolarity = 1},
        .mcu = {.u8RwCycle = 5,
                .u8CsLeadRwCycle = 4,
                .u8RsLeadCsCycle = 3,
                .enMcuType = VEMO_PNL_MCU_80_SYS,
                .enMcuBusCfg = 8,
                .pu32McuInitCmd = initial,
                .u32McuInitCmdNum = 12,
                .pu32McuAutoCmd = automatic,
                .u32McuAutoCmdNum = 6},
    };
    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_MCU);
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &config));

    using Word = sim::Panel::McuWord;
    EXPECT_THAT(model.mcuWords, ElementsAre(Word{false, 0x2A}, Word{true, 0x12345}, Word{false, 0x29}));
    EXPECT_GE(board.Now(), 20ms);
    EXPECT_EQ(board.chip.registers.PeekPair(0x115484), 0x10002u);
    // One bit for each slot marks data. Of the three automatic words only the second is data,
    // hence 0b010.
    EXPECT_EQ(Peek(0x11549C), 0b010u);
    EXPECT_EQ(Peek(0x1154BC), 3u);
    EXPECT_EQ(Peek(0x103CF0), 0x20u);
    // The automatic words go out with the RS line the other way round from the record's.
    ExpectSettings({{0x115420, 0x47, 0x40},
                    {0x11504A, 1 << 4, 1 << 4},
                    {0x115664, 3, 1},
                    {0x115474, 1 << 1, 1 << 1},
                    {0x115478, 1 << 1, 1 << 1},
                    {0x1154A0, 0x73, 0x72},
                    {0x1154A2, 0x09, 0x09},
                    {0x1154A4, 0xFFFF, 8},
                    {0x1154B0, 0xFF, 3},
                    {0x1154B4, 0xFF, 4},
                    {0x1154B8, 0xFF, 5}});

    // Eight automatic words would overrun the seven slots.
    const u32 tooMany[16] = {};
    // 16 words are eight pairs. The call still succeeds and applies the rest of the record, but
    // the slots keep the three words from before; 14 words make seven pairs and just fit.
    config.mcu.pu32McuAutoCmd = tooMany;
    config.mcu.u32McuAutoCmdNum = 16;
    config.mcu.enMcuBusCfg = 6;
    config.mcu.enMcuType = VEMO_PNL_MCU_68_SYS;
    config.mcuSignals.u8RsPolarity = 1;
    EXPECT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &config));
    EXPECT_EQ(Peek(0x1154BC), 3u);
    EXPECT_EQ(Peek(0x11549C), 0b010u);
    ExpectSettings({{0x1154A0, 0x43, 0}, {0x1154A2, 0x08, 0}, {0x1154A4, 0xFFFF, 0x16}, {0x103CF0, 0x03, 2}});
    config.mcu.u32McuAutoCmdNum = 14;
    EXPECT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &config));
    EXPECT_EQ(Peek(0x1154BC), 7u);

    // Each bus configuration's class and pad field; the last four have neither.
    constexpr u32 kClassOf[] = {1, 1, 1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 0};
    // Without tables the loop changes nothing but the bus, and no start-up words are sent again on
    // each pass.
    config.mcu.pu32McuInitCmd = config.mcu.pu32McuAutoCmd = nullptr;
    for (u32 bus = 0; bus < 20; ++bus) {
        SCOPED_TRACE(bus);
        board.chip.registers.Poke(0x103CF0, 0);
        // 3 is none of the classes, so it shows whether the last four configurations leave the
        // field alone.
        board.chip.registers.Poke(0x1154A0, 3);
        config.mcu.enMcuBusCfg = bus;
        EXPECT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &config));
        EXPECT_EQ(Peek(0x1154A0) & 3, bus < 16 ? kClassOf[bus] : 3);
        // The pad field is two bits wide and moves with the class: pad mode 2 gives 2, 8 or 0x20
        // for class 0, 1 or 2.
        EXPECT_EQ(Peek(0x103CF0), bus < 16 ? 2u << 2 * kClassOf[bus] : 0);
    }

    config.mcu.pu32McuInitCmd = config.mcu.pu32McuAutoCmd = nullptr;
    EXPECT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &config));
    // The record still says 14 words, but with no table the slot count must be 0.
    EXPECT_EQ(Peek(0x1154BC), 0u);
}

template <typename Record>
using Access = u32 (*)(PnlCtxEntry*, Record*);

// The records are static in the test, so that their padding is zero.
template <typename Record>
void ExpectRoundTrip(PnlCtxEntry* panel, Access<const Record> set, Access<Record> get, const Record& good,
                     std::initializer_list<void (*)(Record&)> spoilers) {
    // The good record goes in first, so the read at the end shows both that it was stored and that
    // no refused copy replaced it.
    ASSERT_TRUE(set(panel, &good));
    const auto& writes = Board::The().chip.registers.Trace();
    // The trace is compared with its own length from before the refusals, so it need not be empty.
    const size_t writesBefore = writes.size();
    for (const auto spoil : spoilers) {
        Record bad = good;
        spoil(bad);
        EXPECT_FALSE(set(panel, &bad));
    }
    EXPECT_EQ(writes.size(), writesBefore);
    // A function template has one such static for each record type; being static it starts as
    // zeros, padding included, which memcmp relies on.
    static Record stored;
    ASSERT_TRUE(get(panel, &stored));
    EXPECT_EQ(std::memcmp(&stored, &good, sizeof good), 0);
}

TEST_F(Pnl, RecordsRoundTripAndARefusedOneChangesNothing) {
    static VemoPnlParamConfig param = kParallelPanel;
    param.enLinkType = VEMO_PNL_LINK_BT1120;
    param.swap = {3, 1, 2, 1};
    param.keptAfterLink[10] = 7;
    param.aenChSel[4] = 3;
    PnlCtxEntry* bt1120 = CreatePanel(VEMO_PNL_LINK_BT1120);
    ExpectRoundTrip<VemoPnlParamConfig>(
        bt1120, VemoPnlSetParamConfig, VemoPnlGetParamConfig, param,
        {[](auto& bad) { bad.enLinkType = VEMO_PNL_LINK_MCU; }, [](auto& bad) { bad.u16VTotal = 0; }});
    EXPECT_EQ(Peek(0x115432), 17u);

    PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_MIPI_DSI, 1);
    static const VemoPnlMipiDsiConfig dsi{
        .link = kDsiLink, .keptWords = {1, 2, 3}, .au8PolCh = {2, 0, 2, 0, 2}, .enPacketType = 1};
    // Burst mode is among the refused changes because the chip's revision has not been poked here,
    // as it is in the DSI settings test.
    ExpectRoundTrip<VemoPnlMipiDsiConfig>(
        panel, VemoPnlSetMipiDsiConfig, VemoPnlGetMipiDsiConfig, dsi,
        {[](auto& bad) { bad.link.enLaneNum = 5; }, [](auto& bad) { bad.link.u16Fps = 0; },
         [](auto& bad) { bad.link.enCtrlMode = VEMO_PNL_DSI_BURST_MODE; }});

    static const VemoPnlUnifiedParamConfig unified{
        .enLinkType = VEMO_PNL_LINK_BT656,
        .flags = {.bTimingFlag = 1},
        .timing = {.u16Width = 1440, .u16HTotal = 1728, .u16VTotal = 625, .u32Dclk = 27'000'000},
        .enRgbDtype = 13,
        .dsi = {.au8PolCh = {1, 2, 3, 4, 5}, .aenChSel = {4, 3, 2, 1, 0}},
    };
    // The DSI flag is refused on a BT656 link. The good record's blanking is 1728 - 1440 = 288
    // clocks, checked below.
    ExpectRoundTrip<VemoPnlUnifiedParamConfig>(
        panel, VemoPnlSetUnifiedParamConfig, VemoPnlGetUnifiedParamConfig, unified,
        {[](auto& bad) { bad.timing.u16HTotal = 0; }, [](auto& bad) { bad.flags.bMipiDsiFlag = 1; }});
    EXPECT_EQ(Peek(0x115432), 33u);
    EXPECT_EQ(Peek(0x115428), 288u);
    EXPECT_NEAR(model.SynthesiserHz() / 8, 27e6, 100);
    // A clock in Hz is cut to whole MHz only after the loop divider has multiplied it: 0xD800000 x 4 / 218.
    VemoPnlUnifiedParamConfig fractional = unified;
    // 27.3 x 8 is 218.4, cut to 218; cutting to 27 first would give 216 and lose the fraction.
    fractional.timing.u32Dclk = 27'300'000;
    ASSERT_TRUE(VemoPnlSetUnifiedParamConfig(panel, &fractional));
    EXPECT_EQ(board.chip.registers.PeekPair(0x103390), 0xD800000u * 4 / 218);

    // Values out of range are stored, applied and read back as the nearest that the registers know.
    VemoPnlParamConfig outOfRange = kParallelPanel;
    // A mode of 7 is read back as 3, and a keptSecondChoice of 1 also as 3, so what is read need
    // not be what was written.
    outOfRange.enLinkType = VEMO_PNL_LINK_BT1120;
    outOfRange.keptSecondChoice = 1;
    outOfRange.enRgbMode = 7;
    ASSERT_TRUE(VemoPnlSetParamConfig(bt1120, &outOfRange));
    EXPECT_EQ(Peek(0x1151FC) & 0xC0, 0x80u);
    VemoPnlParamConfig readParam;
    // The fill shows that reading the record back leaves this part of the caller's memory alone.
    std::memset(readParam.unread, 0xAA, sizeof readParam.unread);
    ASSERT_TRUE(VemoPnlGetParamConfig(bt1120, &readParam));
    EXPECT_EQ(readParam.keptSecondChoice, 3u);
    EXPECT_EQ(readParam.enRgbMode, 3u);
    EXPECT_EQ(readParam.unread[5], 0xAA);

    VemoPnlMipiDsiConfig wideDsi{.link = kDsiLink, .enPacketType = 5};
    wideDsi.link.enFormat = 9;
    ASSERT_TRUE(VemoPnlSetMipiDsiConfig(panel, &wideDsi));
    EXPECT_EQ(model.DsiRegister(0x01C) >> 16 & 3, 3u);
    VemoPnlMipiDsiConfig readDsi;
    ASSERT_TRUE(VemoPnlGetMipiDsiConfig(panel, &readDsi));
    // The two fields are corrected differently: a format of 9 becomes 3, but a packet type of 5
    // becomes 0.
    EXPECT_EQ(readDsi.link.enFormat, 3u);
    EXPECT_EQ(readDsi.enPacketType, 0u);
}

TEST_F(Pnl, KeepsTwoInstancesAndItsNodes) {
    EXPECT_EQ(CreatePanel(VEMO_PNL_LINK_TTL, 2), nullptr);
    PnlCtxEntry* first = CreatePanel(VEMO_PNL_LINK_TTL);
    // The same id may be created twice. It is the number of instances that is limited to two, so
    // the third one fails.
    EXPECT_NE(CreatePanel(VEMO_PNL_LINK_TTL), nullptr);
    EXPECT_EQ(CreatePanel(VEMO_PNL_LINK_TTL), nullptr);

    const u16 drive = 3;
    EXPECT_FALSE(VemoPnlSetDrvCurrentConfig(first, &drive));
    EXPECT_TRUE(board.Logged("Query:CURRENT, Ret:RET_NOT_SUPPORT"));
    EXPECT_TRUE(VemoPnlDestroyInstance(first));
    // A handle must be refused once its instance has been destroyed.
    EXPECT_FALSE(VemoPnlSetParamConfig(first, &kParallelPanel));

    WriteNode("/sys/class/velq/kpnl/dbgmg", "0x13");
    // Two numbers are not a level, so this write has to leave 0x13 in place.
    WriteNode("/sys/class/velq/kpnl/dbgmg", "1 2\n");
    EXPECT_THAT(ReadNode("/sys/class/velq/kpnl/dbgmg"), testing::HasSubstr("DbgLvl: 0x00000013\n"));
}

TEST(BuiltInPnl, FollowsItsPlatformDriverAndReadsItsNode) {
    Board board;
    // The property has to be in the device tree before the driver starts. Link 3 then finds its 4,
    // while link 0 has no such entry and gets 0.
    board.chip.tree.At("velq,pnl").SetCells("ttl-16bit-mode", {4});
    ASSERT_EQ(pnl::DrvPnlModuleInit(), 0);
    EXPECT_TRUE(NodeExists("/sys/class/velq/kpnl/clk"));
    EXPECT_EQ(pnl::DrvPnlOsGetMode(0, 3), 4u);
    EXPECT_EQ(pnl::DrvPnlOsGetMode(0, 0), 0u);
    WriteNode("/sys/class/velq/kpnl/dbgmg", "20\n");
    EXPECT_TRUE(pnl::DrvPnlOsSetClkOn({}));
    EXPECT_TRUE(board.Logged("num_parents:0")) << "the level written is the panel's";
    // 7 is the full length of the text with its newline; a smaller result would make a writer send
    // the rest again.
    EXPECT_EQ(WriteNode("/sys/class/velq/kpnl/clk", "mipi 1\n"), 7) << "taken whole";

    _DrvPnlModuleInit();  // a second start-up shares the device with the first
    _DrvPnlModuleDeInit();
    EXPECT_TRUE(NodeExists("/sys/class/velq/kpnl/clk"));
    // The shutdown that matched the second start-up left the node in place; this one ends the
    // first, so the node goes and the clock call fails.
    pnl::DrvPnlModuleExit();
    EXPECT_FALSE(NodeExists("/sys/class/velq/kpnl/clk"));
    EXPECT_FALSE(pnl::DrvPnlOsSetClkOn({}));
}

TEST(PnlAllocation, ACreateThatFailedCanBeRepeated) {
    // The failed allocation may hit the create or something else. If there is no panel, a second
    // create must succeed; otherwise the first panel has to take its settings.
    ForEachFailedAllocation([](Board& board) {
        board.Load();
        PnlCtxEntry* panel = CreatePanel(VEMO_PNL_LINK_TTL);
        EXPECT_TRUE(VemoPnlSetParamConfig(panel != nullptr ? panel : CreatePanel(VEMO_PNL_LINK_TTL), &kParallelPanel));
    });
}

}  // namespace
}  // namespace vemo::test
