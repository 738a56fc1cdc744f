/*
 * Calls the audio driver's public functions on a simulated chip and checks what they leave in
 * registers, pads, GPIOs, clocks, the log and the proc files. A test creates a Board, changes its
 * device tree or pad service if it needs to, and only then powers audio up with StartAudio;
 * devices are configured and opened after that. A register trace gathers writes from the moment it
 * is requested, so where a test requests it decides which writes count. The larger tests are
 * tables of lambdas that capture nothing; the rig's helpers find the current board through
 * Board::The().
 */
#include <gmock/gmock.h>

#include "tests/audio/audio_rig.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

constexpr u32 kAmplifierGpio = 12;
// One register holds the I2S pad modes in fields at bits 0, 4 and 8. Closing the output clears the
// field at bit 8. The fields at bits 4 and 0 are cleared once the input closes too, and the one at
// bit 0 carries the master clock.
constexpr u32 kI2sPads = 0x103CC4;

// Asks for no master clock and no wire mode. The rows that expect the synthesiser to stay off, and
// the shared-pad check that refuses a port without a wire mode, depend on these omissions.
constexpr AudI2sConfig kPlainI2s{.sampleRate = 48000, .channels = 2};

// Takes the settings by value so that a table row can pass a braced list, while the driver still
// gets an address. Device 2 is the I2S input.
s32 ConfigureI2sIn(AudI2sConfig config) {
    return VEMO_AUDIO_ConfigI2sIn(2, &config);
}

// The same for device 1, the I2S output.
s32 ConfigureI2sOut(AudI2sConfig config) {
    return VEMO_AUDIO_ConfigI2sOut(1, &config);
}

// The formula uses the width constants as shift counts, so they have to be 0 for 16 bits and 1 for
// 32. For example, 48000 x 2 x 16 gives 1,536,000 Hz, and 48000 x 8 x 32 gives 12,288,000 Hz.
TEST(AudioPorts, BitClockIsRateTimesSlotsTimesWidth) {
    Board board;
    const sim::Audio& model = StartAudio(board);
    // Both ports are opened once, before the loops, so each later configuration has to change the
    // clock of a port that is already open.
    ASSERT_TRUE(OpenAudioInput(2));
    ASSERT_TRUE(OpenAudioOutput(1));
    for (const u32 rate : {8000, 16000, 32000, 48000}) {
        for (const u16 slots : {2, 4, 8}) {
            for (const u32 width : {AUD_WIDTH_16, AUD_WIDTH_32}) {
                // Two slots have to use plain I2S, because a TDM master with two channels is
                // refused.
                const u32 mode = slots == 2 ? AUD_I2S_MASTER : AUD_TDM_MASTER;
                const AudI2sConfig config{.mode = mode, .width = width, .sampleRate = rate, .channels = slots};
                ASSERT_EQ(VEMO_AUDIO_ConfigI2sIn(2, &config), 0);
                ASSERT_EQ(VEMO_AUDIO_ConfigI2sOut(1, &config), 0);
                // Clock 0 is the receive port's and clock 1 the transmit port's. The tolerance is
                // 1 Hz.
                EXPECT_NEAR(model.BitClockHz(0), rate * slots * (16 << width), 1);
                EXPECT_NEAR(model.BitClockHz(1), rate * slots * (16 << width), 1);
            }
        }
    }
    // Master, TDM, 32 bits, 8 slots, and the board's word select, swap and active slots.
    EXPECT_EQ(board.chip.registers.Peek(0x15036A), 0x6380u);
    // This and the check before it see what the last pass left: 48 kHz, 8 slots, 32 bits.
    // Reordering the loops' lists would change the expected values.
    EXPECT_EQ(board.chip.registers.Peek(0x15036C), 0x4FFFu);
}

TEST(AudioPorts, TheMasterClockStaysWhileEitherPortNeedsIt) {
    Board board;
    StartAudio(board);
    const sim::RegisterFile& registers = board.chip.registers;
    // Selection 3 is the one that loads 0x0A14D555 into the synthesiser, the same value as in the
    // table of selections in the next test.
    const AudI2sConfig config{.sampleRate = 48000, .masterClock = 3, .channels = 2};
    VEMO_AUDIO_ConfigI2sIn(2, &config);
    VEMO_AUDIO_ConfigI2sOut(1, &config);
    // Requested after the ports are configured and before they are opened, so it holds the control
    // writes of the opens. It is a reference to a list that keeps growing, which is why it can be
    // read later.
    const auto& synthesiserControls = board.chip.registers.Trace(0x15038E, 0x15038E);
    ASSERT_TRUE(OpenAudioInput(2) && OpenAudioOutput(1));
    EXPECT_EQ(registers.PeekPair(0x150390), 0x0A14D555u);
    // Mode 1 for the transmit pads at bit 8, 2 for the receive pads at bit 4 and 4 for the master
    // clock at bit 0.
    EXPECT_EQ(registers.Peek(kI2sPads), 0x124u);

    // Each time a port takes it, the synthesiser is loaded and let run.
    std::vector<u32> controls;
    for (const sim::RegisterWrite& write : synthesiserControls) {
        // Keeps bits 0, 2 and 4. In the expected list bits 0 and 4 stay set while bit 2 goes up
        // and down once for each port, so the second port repeats the whole sequence although the
        // synthesiser already runs.
        controls.push_back(write.value & 0x15);
    }
    EXPECT_THAT(controls, testing::ElementsAre(0x11, 0x15, 0x11, 0x11, 0x15, 0x11));

    VEMO_AUDIO_ClosePcmOut(1);
    // Only the transmit field has gone. The input still uses the master clock, so its pads and the
    // synthesiser stay as they were.
    EXPECT_EQ(registers.Peek(kI2sPads), 0x024u);
    EXPECT_EQ(registers.Peek(0x15038E), 0x11u);
    VEMO_AUDIO_ClosePcmIn(2);
    // With the last user closed, the receive and master clock pads are released and the
    // synthesiser is switched off.
    EXPECT_EQ(registers.Peek(kI2sPads), 0u);
    EXPECT_EQ(registers.Peek(0x15038E), 0u);
}

// Selections 1 to 4 are the synthesiser's own rates; 5 and 6 are the two fixed sources, and 0 keeps the synthesiser
// as it was. A codec on the wrong source runs from the wrong clock, which the model does not show.
TEST(AudioPorts, EachMasterClockSelectionDrivesItsSource) {
    constexpr u32 kMasterClockSource = 0x150378;
    constexpr u32 kSynthesiser = 0x150390;
    // The rows run in order on one board and depend on it: selections 5, 6 and 0 do not reload the
    // synthesiser, so they expect the 0x070FA000 that selection 4 left. The source does change
    // each time it has to, and selection 0 brings it from 0 back to 2.
    const struct {
        u32 selection;
        u32 source;
        u32 synthesiserAndDivider;
    } kRows[] = {
        {1, 2, 0x0F1F4000}, {2, 2, 0x0B177000}, {3, 2, 0x0A14D555}, {4, 2, 0x070FA000},
        {5, 1, 0x070FA000}, {6, 0, 0x070FA000}, {0, 2, 0x070FA000},
    };
    Board board;
    StartAudio(board);
    const sim::RegisterFile& registers = board.chip.registers;
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.selection);
        const AudI2sConfig config{.sampleRate = 48000, .masterClock = row.selection, .channels = 2};
        // Configuring is enough to choose the source and load the synthesiser; the port is not
        // opened here.
        ASSERT_EQ(VEMO_AUDIO_ConfigI2sOut(1, &config), 0);
        // The shift binds more tightly than the mask, so this reads bits 6 and 7.
        EXPECT_EQ(registers.Peek(kMasterClockSource) >> 6 & 3, row.source);
        EXPECT_EQ(registers.PeekPair(kSynthesiser), row.synthesiserAndDivider);
    }
}

// Each pad mode from the pad service, which numbers them from its own first mode; outside its range a mode is 0.
TEST(AudioPorts, PadModesComeFromThePadServiceWhenItIsActive) {
    constexpr u32 kAmplifierPad = 20;
    Board board;
    // The pad service is switched on and filled before audio starts, so that no pad is set up from
    // the device tree first.
    board.chip.pads.active = true;
    board.chip.pads.functions = {{0x110004, {270, 0}},
                                 {0x110001, {250, 0}},
                                 {0x90002, {297, 0}},
                                 {0xF0001, {249, 0}},
                                 {0xF0000, {0, kAmplifierPad}}};
    StartAudio(board);
    const sim::RegisterFile& registers = board.chip.registers;
    ASSERT_TRUE(OpenAudioInput(2) && OpenAudioOutput(1) && OpenAudioInput(6));
    EXPECT_EQ(registers.Peek(kI2sPads), 10u << 8 | 1u << 4 | 7u);
    // The digital microphone's register: its mode from the service is out of range and becomes 0,
    // whereas the ordinary board gives 3 here.
    EXPECT_EQ(registers.Peek(0x103CF2), 0u);

    // With the service active, opening three devices sets no pad mode through the model's pads.
    // Without it, the driver makes the amplifier's pad a GPIO itself.
    EXPECT_TRUE(board.chip.pads.modesSet.empty());
    VEMO_AUDIO_AmpEnable(1, 0);
    // The first argument is the enable and the second the amplifier. The amplifier is on when its
    // pin is low, so enabling it gives false.
    EXPECT_EQ(board.chip.gpios.Output(kAmplifierPad), false);
    VEMO_AUDIO_AmpEnable(1, 1);
    EXPECT_EQ(board.chip.gpios.Output(kAmplifierPad), false) << "only the first amplifier takes the service's pad";
}

// Settings of the device tree that only the registers show.
TEST(AudioPorts, FollowTheDeviceTree) {
    // Overwrites the named properties on top of the board's usual tree and then starts audio. The
    // order matters: the settings have to be in place before the driver is loaded.
    const auto boardWith = [](Board& board, std::initializer_list<std::pair<const char*, std::vector<u32>>> cells) {
        for (const auto& [property, values] : cells) {
            board.chip.tree.At("velq,audio").SetCells(property, values);
        }
        StartAudio(board);
    };
    {
        Board board;
        boardWith(board, {{"i2s-rx-tdm-ws-pgm", {1}},
                          {"i2s-rx-tdm-ws-width", {0x109}},
                          {"i2s-rx-tdm-ws-inv", {1}},
                          {"i2s-rx-tdm-ch-swap", {1, 0}},
                          {"i2s-tx-tdm-ws-inv", {0x100}}});
        // Both calls run, in either order, and the combined result is 0 only if both returned 0.
        ASSERT_EQ(ConfigureI2sIn(kPlainI2s) | ConfigureI2sOut(kPlainI2s), 0);
        const sim::RegisterFile& registers = board.chip.registers;
        EXPECT_EQ(registers.Peek(0x150360) & 0x00A0, 0x00A0u);
        // Of the 0x109 in the tree only the 9 arrives in the five-bit field, as 9 << 5 = 0x120.
        EXPECT_EQ(registers.Peek(0x150362) & 0x03E0, 9u << 5);
        // The two cells {1, 0} fill one bit each: the first sets bit 0 and the second leaves bit 1
        // clear.
        EXPECT_EQ(registers.Peek(0x150364) & 0x0003, 1u);
        EXPECT_EQ(registers.Peek(0x15036A) & 0x0020, 0u) << "the transmit inversion is the low byte";
    }
    {
        // The master clock's pads stay for a codec that needs it while no port runs.
        Board board;
        boardWith(board, {{"keep-i2s-clk", {1}}});
        ASSERT_TRUE(OpenAudioOutput(1));
        VEMO_AUDIO_ClosePcmOut(1);
        // Mode 4 in the lowest field is the master clock's. Without the property, closing the last
        // port leaves this register at 0.
        EXPECT_EQ(board.chip.registers.Peek(kI2sPads), 4u);
    }
    // Only shared pad mode 1 leaves the ports one set of clock wires.
    for (const auto& [mode, result] : {std::pair{1u, -1}, {2u, 0}}) {
        Board board;
        boardWith(board, {{"i2s-trx-shared-padmux", {mode}}});
        EXPECT_EQ(ConfigureI2sOut(kPlainI2s), result) << mode;
        // The message has to appear exactly when the call was refused, so the pass with mode 2
        // also checks that nothing is logged.
        EXPECT_EQ(board.Logged("Only Support 4 WireMode - WireMode = 1, error"), result != 0);
        // Naming wire mode 1 makes the configuration acceptable under both pad modes, including
        // the one that has just refused the plain settings.
        EXPECT_EQ(ConfigureI2sOut({.sampleRate = 48000, .wireMode = 1, .channels = 2}), 0);
    }
    {
        Board board;
        board.chip.tree.Remove("velq,audio");
        StartAudio(board);
        EXPECT_TRUE(board.Logged("Failed to find device node"));
        EXPECT_TRUE(board.Logged("All padmux will use default"));
        // Without the interrupt the channels do not open, but the pads are still switched.
        EXPECT_FALSE(OpenAudioInput(2) || OpenAudioOutput(1) || OpenAudioInput(6));
        // The built-in modes 6, 7 and 7 stand in place of the 1, 2 and 4 that the board's tree
        // gives. The three opens joined by || all ran, because each one failed and let the next be
        // tried.
        EXPECT_EQ(board.chip.registers.Peek(kI2sPads), 6u << 8 | 7u << 4 | 7u);
        EXPECT_EQ(board.chip.registers.Peek(0x103CF2), 5u);
    }
    {
        // The microphone's modes are taken together or not at all.
        Board board;
        // Removing the 48 kHz mode makes the set incomplete, so the 3 given for 8 kHz is dropped
        // as well. The checks then find 7 at 8 kHz and 12 at 16 kHz.
        board.chip.tree.At("velq,audio").properties.erase("dmic-bck-mode-48k");
        boardWith(board, {{"dmic-bck-mode-8k", {3}}});
        EXPECT_TRUE(board.Logged("Failed to get dmic-bck-mode-48k attr"));
        ASSERT_TRUE(OpenAudioInput(1, {.rate = 8000}));
        EXPECT_EQ(board.chip.registers.Peek(0x150408) & 0x1F, 7u);
        // The device has to be closed before it can be opened again at another rate.
        ASSERT_EQ(VEMO_AUDIO_ClosePcmIn(1), 0);
        ASSERT_TRUE(OpenAudioInput(1, {.rate = 16000}));
        EXPECT_EQ(board.chip.registers.Peek(0x150408) & 0x1F, 12u);
    }
    // A mode out of its rate's range fails every rate.
    for (const auto& [property, mode, message] :
         {std::tuple{"dmic-bck-mode-8k", 0u, "Bck mode 8K = 0, Out of range 1~7"},
          {"dmic-bck-mode-16k", 15u, "Bck mode 16K = 15, Out of range 8~14"}}) {
        Board board;
        boardWith(board, {{property, {mode}}});
        // The modes 0 and 15 each lie one outside their range. Both passes open at 16 kHz, so the
        // first shows that a bad 8 kHz mode blocks a rate that does not use it.
        EXPECT_FALSE(OpenAudioInput(1, {.rate = 16000}));
        EXPECT_TRUE(board.Logged(message));
    }
}

TEST(AudioControls, ReachTheirRegisters) {
    const struct {
        // Has to give 0 on success. The open helpers return a bool, so rows subtract 1: true
        // becomes 0 and false becomes -1. Being a plain function pointer, it can't take a lambda
        // that captures anything.
        s32 (*call)();
        u32 address;
        // Picks the bits that the row is about. Other bits of the register are not checked, so a
        // row doesn't break when a neighbouring field changes.
        u32 mask;
        // An output gain is stored as minus twice its value, in a byte: -6 gives 12, and +10 gives
        // 256 - 20 = 236 = 0xEC. Gains are limited first: 35 and 40 both end at 188 = 256 - 68,
        // which stands for +34, and -70 on the rate converter ends at 127.
        u32 expected;
    } cases[] = {
        {[] { return VEMO_AUDIO_SetGainOut(0, -6, 0, 0); }, 0x150242, 0xFFFF, 0x000C},
        {[] { return VEMO_AUDIO_SetGainOut(2, 10, 1, 3); }, 0x150246, 0xFFFF, 0xEC00},
        {[] { return VEMO_AUDIO_SetGainOut(2, 10, 1, 3); }, 0x150244, 0x003A, 0x0012},
        {[] { return VEMO_AUDIO_SetGainOut(1, 40, 0, 0); }, 0x150372, 0xFFFF, 188},
        {[] { return VEMO_AUDIO_SetSrcGain(0, -70, 1); }, 0x150262, 0xFFFF, 127 << 8},
        {[] { return VEMO_AUDIO_SetGainIn(0, -1, 1); }, 0x150252, 0xFFFF, 2},
        {[] { return VEMO_AUDIO_SetGainIn(0, -1, 1); }, 0x15024A, 0xFFFF, 0},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 21, 1); }, 0x10340C, 0xFFFF, 0x0070},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 21, 1); }, 0x103410, 0x2032, 0x0032},
        {[] { return VEMO_AUDIO_SetAdcGain(4, 0, 0); }, 0x10340C, 0xFFFF, 0x0400},
        {[] { return OpenAudioInput(1, {.channels = 4}) ? VEMO_AUDIO_SetDmicGain(1, 4, 3) : -1; }, 0x150444, 0x7701,
         0x5100},
        {[] { return OpenAudioInput(6, {.channels = 4}) - 1; }, 0x150398, 0xFFCE, 0xCF0E},
        {[] { return OpenAudioOutput(4) - 1; }, 0x1502F0, 0xFFFF, 0x8000},
        // The converter's gain stage takes +3 on both channels while capture runs at 48 kHz.
        {[] {
             // The capture at 16 kHz goes first so that the one at 48 kHz has to set the gain bits
             // itself. The expected value is 3 << 11 | 3 << 6 = 0x18C0.
             return OpenAudioInput(0, {.rate = 16000}) && VEMO_AUDIO_ClosePcmIn(0) == 0 && OpenAudioInput(4) ? 0 : -1;
         },
         0x150260, 0xFFC0, 0x18C0},
        {[] {
             // The opposite direction: 48 kHz sets the bits, and the capture at 8 kHz has to clear
             // them again.
             return OpenAudioInput(0) && VEMO_AUDIO_ClosePcmIn(0) == 0 && OpenAudioInput(0, {.rate = 8000}) ? 0 : -1;
         },
         0x150260, 0xFFC0, 0},
        {[] { return OpenAudioInput(0, {.rate = 32000}) - 1; }, 0x150260, 0xFFC0, 0},
        {[] { return VEMO_AUDIO_SetGainOut(1, 35, 0, 0); }, 0x150372, 0xFFFF, 188},
        {[] { return VEMO_AUDIO_SetGainIn(0, -63, 0); }, 0x15024A, 0x00FF, 126},
        {[] { return VEMO_AUDIO_SetGainOut(1, 0, 0, 9); }, 0x150370, 0x003A, 0x0002},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 10, 0); }, 0x103410, 0x100D, 0x1005},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 12, 0); }, 0x103410, 0x100D, 0x0008},
        // A writer's rate is in both of its fields; the converter's follows the capture rate.
        {[] { return OpenAudioInput(0, {.rate = 16000}) - 1; }, 0x150202, 0xCF00, 0x4500},
        {[] { return OpenAudioInput(4, {.rate = 32000}) - 1; }, 0x1502CA, 0x0F00, 0x0A00},
        // The writer's threshold is a period past the four units that its pipeline holds.
        {[] { return OpenAudioInput(0) - 1; }, 0x15029A, 0xFFFF, (2048 + 64) / 16},
        {[] { return OpenAudioInput(4, {.periodBytes = 0}) - 1; }, 0x1502BA, 0xFFFF, 0},
        {[] { return OpenAudioOutput(0, {.channels = 1}) - 1; }, 0x1502EE, 0xA000, 0xA000},
        {[] { return OpenAudioOutput(1, {.channels = 1}) - 1; }, 0x1502EE, 0x0A00, 0x0A00},
        {[] {
             // Opening in mono sets the 0xA000 bits, as an earlier row shows, so the stereo open
             // after it has to clear them.
             return OpenAudioOutput(0, {.channels = 1}) && VEMO_AUDIO_ClosePcmOut(0) == 0 && OpenAudioOutput(0) ? 0
                                                                                                                : -1;
         },
         0x1502EE, 0xA000, 0},
        {[] { return OpenAudioOutput(1, {.periodBytes = 0}) - 1; }, 0x1502AC, 0xFFFF, 8192 / 16},
        // A writer has no 11 kHz, so its rate stays as it was.
        {[] { return OpenAudioInput(2, {.rate = 11000}) ? -1 : 0; }, 0x150202, 0x0F00, 0x0F00},
        {[] {
             // The second value goes into the lowest four bits and the third into the four above:
             // 4 << 4 | 3 = 0x43.
             return VEMO_AUDIO_DmaSineGenOut(1, {1, 3, 4});
         },
         0x1502EC, 0xFFFF, 0xE043},
        {[] { return OpenAudioOutput(4) && VEMO_AUDIO_ClosePcmOut(4) == 0 ? 0 : -1; }, 0x1502F0, 0x8000, 0},
        {[] { return VEMO_AUDIO_SetAdcGain(3, 1, 0); }, 0x10340C, 0x0007, 2},
        // The period interrupt, and no pending clear, once capture starts.
        {[] { return OpenAudioInput(0) ? VEMO_AUDIO_StartPcmIn(0, 0) : -1; }, 0x150280, 0x4A00, 0x4000},
        // Each frame's sources, its clock and its channel count.
        {[] { return OpenAudioInput(2, {.channels = 8}) - 1; }, 0x150396, 0xFFCC, 0x988C},
        {[] { return OpenAudioInput(2, {.channels = 8}) - 1; }, 0x15039C, 0x00FF, 0x00BA},
        {[] { return OpenAudioInput(5, {.channels = 4}) - 1; }, 0x150398, 0xFFCC, 0x544C},
        {[] { return OpenAudioInput(5, {.channels = 4}) - 1; }, 0x15039C, 0xFF00, 0xFC00},
        {[] { return OpenAudioInput(6, {.channels = 4}) - 1; }, 0x15039C, 0xFF00, 0x1000},
        // The analog front end: the microphone path with its amplifiers, line-in without them.
        {[] { return OpenAudioInput(0) - 1; }, 0x103406, 0x19AD, 0},
        {[] { return OpenAudioInput(0) && VEMO_AUDIO_ClosePcmIn(0) == 0 && OpenAudioInput(0) ? 0 : -1; }, 0x103406,
         0x1800, 0},
        {[] { return OpenAudioInput(0) - 1; }, 0x103416, 0x01AD, 0},
        {[] { return OpenAudioInput(0) - 1; }, 0x103404, 0xCC00, 0x4400},
        {[] { return OpenAudioInput(0) - 1; }, 0x10340A, 0x00FF, 0x0077},
        {[] { return OpenAudioInput(3) - 1; }, 0x103406, 0x01AD, 0x0180},
        {[] { return OpenAudioInput(3) - 1; }, 0x10340A, 0x00FF, 0},
        {[] { return OpenAudioInput(4) - 1; }, 0x10340A, 0x00FF, 0},
        // Both pairs: the first is switched from its start-up line-in to the microphones as well.
        {[] { return OpenAudioInput(5, {.channels = 4}) - 1; }, 0x10340A, 0x00FF, 0x0077},
        {[] { return OpenAudioInput(0) && VEMO_AUDIO_ClosePcmIn(0) == 0 ? 0 : -1; }, 0x103416, 0x01AD, 0x01A5},
        {[] { return OpenAudioOutput(2) - 1; }, 0x1502CC, 0x0770, 0x0050},
        {[] { return OpenAudioOutput(2) - 1; }, 0x15039A, 0x000C, 0},
        // The digital microphone: its pads, channels, bit clock, filters and gains by rate.
        {[] { return OpenAudioInput(1) - 1; }, 0x103CF2, 0xFFFF, 3},
        {[] { return OpenAudioInput(1) - 1; }, 0x150404, 0x0002, 0},
        {[] { return OpenAudioInput(1, {.channels = 2}) - 1; }, 0x150402, 0x0030, 0x0010},
        {[] { return OpenAudioInput(1, {.rate = 8000}) - 1; }, 0x150408, 0x001F, 7},
        {[] { return OpenAudioInput(1, {.rate = 16000}) - 1; }, 0x150408, 0x001F, 12},
        {[] { return OpenAudioInput(1, {.rate = 8000}) ? VEMO_AUDIO_SetDmicGain(1, 2, 1) : -1; }, 0x150442, 0x7001,
         0x2001},
        {[] { return OpenAudioInput(1, {.rate = 32000}) ? VEMO_AUDIO_SetDmicGain(1, 2, 0) : -1; }, 0x150442, 0x0701,
         0x0300},
        {[] { return OpenAudioInput(1, {.rate = 32000}) - 1; }, 0x150444, 0x0001, 0},
        {[] { return OpenAudioInput(1, {.rate = 16000}) - 1; }, 0x150444, 0x0001, 1},
        // The I2S ports: format bits, the receive clock reference and the routes of the transmit port.
        {[] {
             return ConfigureI2sIn(
                 {.mode = AUD_TDM_SLAVE, .width = AUD_WIDTH_32, .format = 1, .sampleRate = 48000, .channels = 8});
         },
         0x150360, 0x73E0, 0x2340},
        {[] { return ConfigureI2sOut({.mode = AUD_TDM_MASTER, .sampleRate = 48000, .channels = 4}); }, 0x15036A, 0x0100,
         0},
        {[] {
             return ConfigureI2sOut({.mode = AUD_TDM_MASTER, .sampleRate = 48000, .channels = 8}) |
                    ConfigureI2sOut({.format = 1, .sampleRate = 48000, .channels = 2});
         },
         0x15036A, 0x0140, 0x0140},
        {[] { return ConfigureI2sIn(kPlainI2s); }, 0x15039A, 0x0003, 2},
        {[] { return ConfigureI2sOut(kPlainI2s); }, 0x15039A, 0x000C, 0x0004},
        {[] { return ConfigureI2sOut(kPlainI2s); }, 0x150378, 0x000F, 0x000D},
        // A slave leaves its bit clock off; without a master clock the synthesiser stays off.
        {[] {
             return ConfigureI2sIn({.mode = AUD_I2S_SLAVE, .sampleRate = 48000, .channels = 2}) |
                    (OpenAudioInput(2) - 1);
         },
         0x150382, 0x0015, 0},
        {[] { return ConfigureI2sOut(kPlainI2s) | (OpenAudioOutput(1) - 1); }, 0x15038E, 0x0015, 0},
        {[] {
             // Packed as for the output: 2 << 4 | 5 = 0x25 in the low byte.
             return VEMO_AUDIO_DmaSineGenIn(4, {1, 5, 2});
         },
         0x1502EC, 0xFFFF, 0xF025},
        // A reader takes every rate, 22 kHz among them.
        {[] { return OpenAudioOutput(0, {.rate = 22000}) - 1; }, 0x150202, 0x00F0, 0x0040},
        // Four slots clear what eight set; the receive port has no wire mode, and leaves the transmit slots alone.
        {[] {
             return ConfigureI2sOut({.mode = AUD_TDM_MASTER, .sampleRate = 48000, .channels = 8}) |
                    ConfigureI2sOut({.mode = AUD_TDM_MASTER, .sampleRate = 48000, .channels = 4});
         },
         0x15036A, 0x0100, 0},
        {[] { return ConfigureI2sIn({.sampleRate = 48000, .wireMode = 1, .channels = 2}); }, 0x150360, 0x1000, 0},
        {[] {
             return ConfigureI2sOut({.mode = AUD_TDM_MASTER, .sampleRate = 48000, .channels = 8}) |
                    ConfigureI2sIn({.mode = AUD_TDM_SLAVE, .sampleRate = 48000, .channels = 8});
         },
         0x15036C, 0x00FF, 0x00FF},
    };
    for (const auto& each : cases) {
        // A fresh board for each row, so no row sees registers or open devices left by another. A
        // row that needs earlier state has to build it within its own call.
        Board board;
        StartAudio(board);
        EXPECT_EQ(each.call(), 0);
        EXPECT_EQ(board.chip.registers.Peek(each.address) & each.mask, each.expected) << std::hex << each.address;
    }
}

TEST(AudioControls, TheAmplifierIsOnOnlyWhileTheDacIsSteady) {
    Board board;
    StartAudio(board);
    std::vector<std::pair<bool, u32>> levelsAndDacPower;
    // Notes the DAC's power bits at the very moment the amplifier's pin changes. A set bit means
    // that part is switched off, as the check after closing shows.
    board.chip.gpios.OnChange(kAmplifierGpio, [&](bool level) {
        levelsAndDacPower.emplace_back(level, board.chip.registers.Peek(0x103406) & 0x652);
    });
    ASSERT_TRUE(OpenAudioOutput(0));
    VEMO_AUDIO_ClosePcmOut(0);
    // Two changes: low switches the amplifier on and high switches it off. The power bits are 0 at
    // both, so the DAC is up before the amplifier comes on and stays up until it is off.
    EXPECT_THAT(levelsAndDacPower, testing::ElementsAre(std::pair(false, 0u), std::pair(true, 0u)));
    EXPECT_EQ(board.chip.registers.Peek(0x103406) & 0x1E52, 0x1E52u);
    EXPECT_EQ(board.chip.pads.modesSet.at(kAmplifierGpio), 0u) << "the amplifier's pad is a GPIO";

    // Any enable but 1 is off.
    EXPECT_EQ(VEMO_AUDIO_AmpEnable(1, 0), 0);
    EXPECT_FALSE(board.chip.gpios.Level(kAmplifierGpio));
    EXPECT_EQ(VEMO_AUDIO_AmpEnable(2, 0), 0);
    // An enable of 2 switches the amplifier off: the pin, which the call before had pulled low, is
    // high again.
    EXPECT_TRUE(board.chip.gpios.Level(kAmplifierGpio));
}

// The DAC's output is held, ramped up and let go; then held and ramped down.
TEST(AudioControls, TheDacRampsUpAndDown) {
    Board board;
    StartAudio(board);
    const auto& writes = board.chip.registers.Trace(0x15037A, 0x15037A);
    ASSERT_TRUE(OpenAudioOutput(0));
    VEMO_AUDIO_ClosePcmOut(0);
    std::vector<u32> ramps;
    for (const sim::RegisterWrite& write : writes) {
        // The ramp control is the top three bits. The highest stays set through both ramps and is
        // clear only in the 0 between them. The middle bit falls on the way up, 7 to 5, and rises
        // on the way down, 4 to 6.
        ramps.push_back(write.value >> 13);
    }
    EXPECT_THAT(ramps, testing::ElementsAre(7, 5, 0, 4, 6));
}

// The ADCs settle before capture may start, and the DAC ramps each way before it is used or cut.
TEST(AudioControls, TheAnalogPathsSettle) {
    const struct {
        bool (*call)();
        // A lower bound in simulated time, so longer waits still pass. The last row adds 150 ms
        // up, one second of running and 150 ms down.
        Time atLeast;
    } cases[] = {
        {[] { return OpenAudioInput(3); }, 50ms},
        {[] { return OpenAudioInput(0); }, 50ms},
        {[] { return OpenAudioOutput(0); }, 150ms},
        {[] { return OpenAudioOutput(0) && (Board::The().Run(1s), VEMO_AUDIO_ClosePcmOut(0) == 0); },
         150ms + 1s + 150ms},
    };
    for (const auto& each : cases) {
        Board board;
        StartAudio(board);
        // Taken after power-up, so that the waits of the power-up sequence are not counted.
        const Time start = board.Now();
        EXPECT_TRUE(each.call());
        EXPECT_GE(board.Now() - start, each.atLeast);
    }
}

TEST(AudioControls, OutputGainsFadeBeforeTheyChange) {
    Board board;
    StartAudio(board);
    const auto& writes = board.chip.registers.Trace(0x150240, 0x150247);
    ASSERT_EQ(VEMO_AUDIO_SetGainOut(2, -6, 0, 3), 0);
    std::vector<u32> addresses;
    for (const sim::RegisterWrite& write : writes) {
        addresses.push_back(write.address);
    }
    // Device 2 drives two gain stages. Both get their fade settings, at 0x150240 and 0x150244,
    // before either gain at 0x150242 and 0x150246 is written; a gain written first would jump
    // instead of fading.
    EXPECT_THAT(addresses, testing::ElementsAre(0x150240, 0x150244, 0x150242, 0x150246));
}

TEST(AudioControls, ClosingCaptureLeavesPowerForADacThatIsComingUp) {
    Board board;
    StartAudio(board);
    ASSERT_TRUE(OpenAudioInput(0));
    UpperThread playback([] { EXPECT_TRUE(OpenAudioOutput(0)); });
    // The DAC needs at least 150 ms to come up, so after 20 ms the playback thread is still inside
    // its open call when the capture is closed.
    board.Run(20ms);
    VEMO_AUDIO_ClosePcmIn(0);
    board.Run(1s);
    // These bits are all set once the DAC is switched off. All of them clear means that closing
    // the capture did not take away power that the playback was counting on.
    EXPECT_EQ(board.chip.registers.Peek(0x103406) & 0x1E52, 0u);
}

// Starts from a configuration that would be accepted and lets the caller break one part of it, so
// a refusal can be put down to that part. The default is device 1, because the test below keeps
// device 0 open.
s32 ConfigureOutput(void (*spoil)(AudPcmConfig&), u32 device = 1) {
    AudPcmConfig config = PcmConfigOf({});
    spoil(config);
    return VEMO_AUDIO_ConfigPcmOut(device, &config);
}

TEST(AudioControls, RefusalsWriteNothing) {
    const struct {
        s32 (*call)();
        // Refusals do not share one value: a bad width gives 3, an unknown input or amplifier
        // gives 255, and a bad gain channel is logged but returns 0. Callers can't rely on a
        // negative result.
        s32 result;
        const char* message = "";
    } cases[] = {
        {[] { return VEMO_AUDIO_OpenPcmOut(5); }, -1, "VEMO_AUDIO_OpenPcmOut, Device Id = 5, Error !"},
        {[] { return VEMO_AUDIO_IsPcmInXrun(8); }, 255},
        {[] { return VEMO_AUDIO_ConfigPcmIn(0, nullptr); }, -1},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.width = 2; }); }, 3},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.channels = 0; }); }, -1},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.channels = 3; }); }, -1},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.ring = nullptr; }); }, -1},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.ringBytes = 0; }); }, -1},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.periodBytes = 8208; }); }, -1},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.ringBytes = 1 << 20; }); }, -1,
         "BufSize overflow"},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.channels = 1; }, 2); }, -1, "error status"},
        {[] { return OpenAudioInput(0, {.channels = 3}) - 1; }, -1, "Channel not support"},
        {[] { return OpenAudioInput(5) - 1; }, -1, "no find matched mch_bind"},
        {[] { return VEMO_AUDIO_WriteDataOut(1, "data", 4, 1); }, -1},
        {[] { return VEMO_AUDIO_WriteDataOut(0, nullptr, 4, 1); }, -1},
        {[] { return VEMO_AUDIO_SetDmicGain(1, -1, 0); }, -1, "s8Gain = -1, error"},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 0x10001, 0); }, -1, "(0~21)"},
        {[] { return VEMO_AUDIO_SetGainIn(1, 0, 0); }, -1, "DPGA not support"},
        {[] { return OpenAudioInput(0, {.width = AUD_WIDTH_32}) - 1; }, -1, "Device Id = 0, BitWidth not support"},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.ringBytes = 8200; }); }, -1, "nBufSize = 8200"},
        {[] { return ConfigureOutput([](AudPcmConfig& config) { config.ringAddress = config.ringAddress + 8; }); }, -1,
         "Buf addr must be multiple"},
        {[] { return VEMO_AUDIO_OpenPcmOut(0); }, -1, "DrvAudOpenDma status wrong"},
        {[] {
             // Output 1 is not open in this test, so it has no start time to give. The variable
             // only supplies an address.
             u64 microseconds;
             return VEMO_AUDIO_GetPcmOutStartPts(1, &microseconds);
         },
         -1},
        {[] {
             // Likewise for an input that has not been opened.
             u32 bytes;
             return VEMO_AUDIO_GetPcmInCurrDataLen(0, &bytes);
         },
         -1},
        {[] { return ConfigureI2sOut({.width = 2, .sampleRate = 48000, .channels = 2}); }, -1,
         "in VEMO_AUDIO_ConfigI2sOut, bitwidth 2  error"},
        {[] { return ConfigureI2sOut({.format = 2, .sampleRate = 48000, .channels = 2}); }, -1, "I2S format 2  error"},
        {[] { return ConfigureI2sOut({.sampleRate = 48000, .wireMode = 2, .channels = 2}); }, -1,
         "I2S wire mode 2  error"},
        {[] { return ConfigureI2sOut({.sampleRate = 48000, .masterClock = 7, .channels = 2}); }, -1,
         "I2S Mck 7  error"},
        // An output's rate is checked before its master clock, an input's after.
        {[] { return ConfigureI2sOut({.sampleRate = 44100, .masterClock = 7, .channels = 2}); }, -1,
         "I2S Sample Rate 44100  error"},
        {[] { return ConfigureI2sIn({.sampleRate = 44100, .masterClock = 7, .channels = 2}); }, -1,
         "in VEMO_AUDIO_ConfigI2sIn, I2S Mck 7  error"},
        {[] { return ConfigureI2sOut({.mode = AUD_TDM_MASTER, .sampleRate = 48000, .channels = 2}); }, -1,
         "channel 2  error"},
        {[] { return ConfigureI2sOut({.mode = 4, .sampleRate = 48000, .channels = 2}); }, -1},
        {[] { return ConfigureI2sOut({.sampleRate = 48000, .channels = 3}); }, -1, "u16Channels = 3  error"},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 22, 0); }, -1, "(0~21)"},
        {[] { return VEMO_AUDIO_SetAdcGain(0, 1, 2); }, -1, "ch=2"},
        {[] { return VEMO_AUDIO_SetDmicGain(0, 1, 0); }, -1},
        {[] { return VEMO_AUDIO_SetDmicGain(1, 5, 0); }, -1, "s8Gain = 5, error"},
        {[] { return VEMO_AUDIO_SetDmicGain(1, 0, 4); }, -1, "ch = 4, error"},
        {[] { return VEMO_AUDIO_SetGainOut(0, 0, 2, 3); }, 0, "channel=2"},
        {[] { return VEMO_AUDIO_AmpEnable(1, 2); }, 255, "AmpGpio channel error"},
    };
    Board board;
    StartAudio(board);
    // Output 0 is open so that rows can try what is wrong for a device in use, such as opening it
    // a second time or writing from a null pointer.
    ASSERT_TRUE(OpenAudioOutput(0));
    // Requested after the open, whose own writes would otherwise count. It covers all registers
    // and is not emptied between rows, so after one stray write the later rows fail too; look at
    // the first failure.
    const auto& writes = board.chip.registers.Trace();
    for (const auto& each : cases) {
        // Prints the index of the failing row.
        SCOPED_TRACE(&each - cases);
        EXPECT_EQ(each.call(), each.result);
        EXPECT_THAT(board.TakeLog(), HasSubstr(each.message));
        EXPECT_THAT(writes, IsEmpty());
    }
}

TEST(AudioLifecycle, SurvivesCallsOutOfOrder) {
    Board board;
    board.Load();
    // Before the first power-up, shutting down succeeds, opening is refused, and neither touches a
    // register.
    EXPECT_EQ(VEMO_AUDIO_DeInit(), 0);
    EXPECT_FALSE(OpenAudioOutput(0));
    EXPECT_EQ(board.system.registerAccesses, 0u);

    // The second round repeats everything after a shutdown, so state that survives the first round
    // shows up as a failure in it.
    for (int round = 0; round < 2; ++round) {
        VEMO_AUDIO_Init();
        // Still 1 in the second round, which shows that the shutdown gave back the clock that the
        // power-up took.
        EXPECT_EQ(board.chip.clocks.At("clk_audio").enableCount, 1);
        EXPECT_EQ(VEMO_AUDIO_PrepareToRestartPcmOut(0), 255);
        // Closing a device that is not open succeeds.
        EXPECT_EQ(VEMO_AUDIO_ClosePcmOut(0), 0);

        const AudI2sConfig sixChannels{.sampleRate = 48000, .channels = 6};
        EXPECT_EQ(VEMO_AUDIO_ConfigI2sOut(1, &sixChannels), -1);
        // The refused rate must not leave the output half open: preparing it still gives 255, and
        // the next open succeeds.
        EXPECT_FALSE(OpenAudioOutput(0, {.rate = 44100}));
        EXPECT_EQ(VEMO_AUDIO_PrepareToRestartPcmOut(0), 255);
        EXPECT_TRUE(OpenAudioOutput(0));
        EXPECT_TRUE(OpenAudioOutput(3)) << "a second user of the DAC finds it on";
        EXPECT_EQ(VEMO_AUDIO_StopPcmOut(0), 0);
        EXPECT_EQ(VEMO_AUDIO_StartPcmOut(0, 0), -1) << "a stopped channel is prepared again first";
        EXPECT_FALSE(OpenAudioOutput(2)) << "AO 0 has the channel open";
        EXPECT_TRUE(OpenAudioInput(3));
        EXPECT_FALSE(OpenAudioInput(4)) << "line-in holds the ADCs";
        // Input 4 is closed although its open failed, and that counts as success too.
        EXPECT_EQ(VEMO_AUDIO_ClosePcmIn(3) | VEMO_AUDIO_ClosePcmIn(4), 0);
        EXPECT_TRUE(OpenAudioInput(4));
        EXPECT_FALSE(OpenAudioInput(3)) << "the microphones hold the ADCs";
        // Shuts down with outputs 0 and 3 and input 4 still open. The next round can open them
        // only if this released them.
        VEMO_AUDIO_DeInit();
    }
}

// What the power-up sequence leaves, as the registers hold it afterwards: its byte writes, with the paths switched off,
// the line input selected, the DMA halves reset, the mixers, the gain stages and the pads set up, and the interrupt
// output on. None of these is modelled.
TEST(AudioLifecycle, PowerUpLeavesTheBlockReady) {
    // The gain stages and the mixers keep what the sequence does not name.
    constexpr u32 kStage = 0x003F, kMixer = 0x0031;
    // The mask is applied to the register and not to the value, so a value must not have bits
    // outside its mask.
    constexpr struct {
        u32 address;
        u32 value;
        u32 mask = 0xFFFF;
    } kAfterPowerUp[] = {
        {0x103400, 0x0A14},       {0x103402, 0x0030},         {0x103404, 0x4480},         {0x103406, 0x07F7},
        {0x10340A, 0x0000},       {0x103410, 0x3000},         {0x103412, 0x0204},         {0x103414, 0x0010},
        {0x103416, 0x01A5},       {0x103418, 0x0077},         {0x10341A, 0x3000},         {0x150200, 0x89FF},
        {0x150202, 0xFF88},       {0x150204, 0x0003},         {0x150206, 0x19B4},         {0x150208, 0xF000},
        {0x15020A, 0x8000},       {0x15020C, 0xC09A},         {0x15020E, 0x555A},         {0x150212, 0x0209},
        {0x150216, 0x007D},       {0x15023A, 0x0000},         {0x150226, 0xD400},         {0x150240, 0x37, kStage},
        {0x150244, 0x37, kStage}, {0x150248, 0x0037},         {0x150250, 0x37, 0x00FF},   {0x150260, 0x37, kStage},
        {0x150264, 0x37, kStage}, {0x150280, 0x0014},         {0x1502A0, 0x0014},         {0x1502C8, 0x09FD},
        {0x1502CC, 0xF000},       {0x15030E, 0x0002, 0x0002}, {0x15031C, 0x0003},         {0x15032C, 0xC003},
        {0x150370, 0x37, kStage}, {0x150378, 0x111C},         {0x150396, 0x0001, kMixer}, {0x150398, 0x0001, kMixer},
        {0x15039E, 0x0000},       {0x150402, 0x0021},         {0x150408, 0x000A},         {0x15040C, 0x011F},
        {0x150422, 0x0001},       {0x150424, 0x8000},         {0x150426, 0x0001},         {0x150428, 0x8000},
        {0x150440, 0x0001},       {0x103CC4, 0x0000},
    };
    Board board;
    StartAudio(board);
    const auto expectPoweredUp = [&] {
        for (const auto& each : kAfterPowerUp) {
            EXPECT_EQ(board.chip.registers.Peek(each.address) & each.mask, each.value) << std::hex << each.address;
        }
    };
    expectPoweredUp();
    // A second power-up finds the pads and the ADCs in use.
    ASSERT_TRUE(OpenAudioOutput(1) && OpenAudioInput(0));
    // Shuts down with an output and an input still open, so the second power-up starts from pads
    // and converters that were in use.
    VEMO_AUDIO_DeInit();
    // The table expects 0 here, so the check passes only if the second power-up writes this
    // register itself and doesn't rely on what the first one left.
    board.chip.registers.Poke(0x15039E, 0xFFFF);
    VEMO_AUDIO_Init();
    expectPoweredUp();
}

TEST(AudioLifecycle, LeaksNothingWhenAnAllocationFails) {
    // Results are ignored, because any step may fail when an allocation is refused. What matters
    // is that the later calls cope with the failure of an earlier one.
    ForEachFailedAllocation([](Board& board) {
        StartAudio(board);
        OpenAudioOutput(0);
        VEMO_AUDIO_StartPcmOut(0, 0);
    });
}

TEST(AudioProc, ShowsTheDevicesAndChecksWrites) {
    Board board;
    StartAudio(board);
    ASSERT_TRUE(OpenAudioInput(4, {.channels = 1}));
    VEMO_AUDIO_StartPcmIn(4, 0);
    EXPECT_THAT(
        ReadNode("/proc/audio/ai"),
        HasSubstr("Dev ID       = 4\nEnable       = 1\nSampleRate   = 0\nChannel      = 1\nBitWidth     = 16\n"));

    // Stopping is enough to show the device as not enabled, even though it remains open.
    VEMO_AUDIO_StopPcmIn(4);
    EXPECT_THAT(ReadNode("/proc/audio/ai"), HasSubstr("Dev ID       = 4\nEnable       = 0\n"));

    // Reading the file logs lines through a rate limit. Six seconds outlast the kernel's usual
    // window of five, so the messages checked next are not swallowed.
    board.Run(6s);
    // The write reports both bytes as taken even though the id is refused; the refusal shows only
    // in the log.
    EXPECT_EQ(WriteNode("/proc/audio/ai", "9\n"), 2);
    EXPECT_TRUE(board.Logged(": 9 is invalid AI ID.\n"));
    // As a shell writes a long text: 11 bytes at a time, and the line through its rate limit, which the refused id's
    // line leaves whole.
    for (int write = 0; write < 30; ++write) {
        EXPECT_EQ(WriteNode("/proc/audio/ao", std::string(20, ' ')), 11);
    }
    // All thirty writes of blanks fail to parse, but the rate limit lets ten messages through.
    EXPECT_EQ(board.CountInLog("is not in hex or decimal form.\n"), 10u);
    // Makes the next copy from user space fail, which the write has to report as a fault and not
    // as a bad number.
    board.system.userCopies.FailNth(1);
    EXPECT_EQ(WriteNode("/proc/audio/ao", "1"), -CAM_EFAULT);

    // The last device of each list is taken, the next is not.
    board.Run(6s);
    for (const auto& [node, id, refusal] : {std::tuple{"/proc/audio/ai", "7\n", ""},
                                            {"/proc/audio/ai", "8\n", ": 8 is invalid AI ID.\n"},
                                            {"/proc/audio/ao", "4\n", ""},
                                            {"/proc/audio/ao", "5\n", ": 5 is invalid AO ID.\n"}}) {
        // The id 9 refused earlier is already in the log, so the check compares with the count
        // before the write and expects it to grow by one or not at all.
        const size_t before = board.CountInLog("is invalid A");
        EXPECT_EQ(WriteNode(node, id), 2);
        EXPECT_EQ(board.CountInLog("is invalid A"), before + (*refusal != 0)) << node << " " << id;
        if (*refusal != 0) {
            EXPECT_TRUE(board.Logged(refusal));
        }
    }

    VEMO_AUDIO_DeInit();
    VEMO_AUDIO_Init();
    // The new power-up must not show the old stream as running.
    EXPECT_THAT(ReadNode("/proc/audio/ai"), HasSubstr("Dev ID       = 4\nEnable       = 0\n"));
}

TEST(AudioProc, AReaderCannotFloodTheLog) {
    Board board;
    StartAudio(board);
    // The reads alternate, so each file is read 15 times and logs ten times before its own limit
    // stops it. The text that is returned stays complete throughout.
    for (int read = 0; read < 30; ++read) {
        EXPECT_THAT(ReadNode(read % 2 == 0 ? "/proc/audio/ai" : "/proc/audio/ao"), HasSubstr("SampleRate   = 0\n"));
    }
    EXPECT_EQ(board.CountInLog("have NOT support yet"), 20u) << "ten for each file";
}

}  // namespace
}  // namespace vemo::test
