#include <gmock/gmock.h>

#include "tests/audio/audio_rig.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

constexpr u32 kAmplifierGpio = 12;
constexpr u32 kI2sPads = 0x103CC4;

TEST(AudioPorts, BitClockIsRateTimesSlotsTimesWidth) {
    Board board;
    const sim::Audio& model = StartAudio(board);
    ASSERT_TRUE(OpenAudioInput(2));
    ASSERT_TRUE(OpenAudioOutput(1));
    for (const u32 rate : {8000, 16000, 32000, 48000}) {
        for (const u16 slots : {2, 4, 8}) {
            for (const u32 width : {AUD_WIDTH_16, AUD_WIDTH_32}) {
                const u32 mode = slots == 2 ? AUD_I2S_MASTER : AUD_TDM_MASTER;
                const AudI2sConfig config{.mode = mode, .width = width, .sampleRate = rate, .channels = slots};
                ASSERT_EQ(VEMO_AUDIO_ConfigI2sIn(2, &config), 0);
                ASSERT_EQ(VEMO_AUDIO_ConfigI2sOut(1, &config), 0);
                EXPECT_NEAR(model.BitClockHz(0), rate * slots * (16 << width), 1);
                EXPECT_NEAR(model.BitClockHz(1), rate * slots * (16 << width), 1);
            }
        }
    }
    // Master, TDM, 32 bits, 8 slots, and the board's word select, swap and active slots.
    EXPECT_EQ(board.chip.registers.Peek(0x15036A), 0x6380u);
    EXPECT_EQ(board.chip.registers.Peek(0x15036C), 0x4FFFu);
}

TEST(AudioPorts, TheMasterClockStaysWhileEitherPortNeedsIt) {
    Board board;
    StartAudio(board);
    const sim::RegisterFile& registers = board.chip.registers;
    const AudI2sConfig config{.sampleRate = 48000, .masterClock = 3, .channels = 2};
    VEMO_AUDIO_ConfigI2sIn(2, &config);
    VEMO_AUDIO_ConfigI2sOut(1, &config);
    ASSERT_TRUE(OpenAudioInput(2) && OpenAudioOutput(1));
    EXPECT_EQ(registers.PeekPair(0x150390), 0x0A14D555u);
    EXPECT_EQ(registers.Peek(kI2sPads), 0x124u);

    VEMO_AUDIO_ClosePcmOut(1);
    EXPECT_EQ(registers.Peek(kI2sPads), 0x024u);
    EXPECT_EQ(registers.Peek(0x15038E), 0x11u);
    VEMO_AUDIO_ClosePcmIn(2);
    EXPECT_EQ(registers.Peek(kI2sPads), 0u);
    EXPECT_EQ(registers.Peek(0x15038E), 0u);
}

// Selections 1 to 4 are the synthesiser's own rates; 5 and 6 are the two fixed sources, and 0 keeps the synthesiser
// as it was. A codec on the wrong source runs from the wrong clock, which the model does not show.
TEST(AudioPorts, EachMasterClockSelectionDrivesItsSource) {
    constexpr u32 kMasterClockSource = 0x150378;
    constexpr u32 kSynthesiser = 0x150390;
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
        ASSERT_EQ(VEMO_AUDIO_ConfigI2sOut(1, &config), 0);
        EXPECT_EQ(registers.Peek(kMasterClockSource) >> 6 & 3, row.source);
        EXPECT_EQ(registers.PeekPair(kSynthesiser), row.synthesiserAndDivider);
    }
}

TEST(AudioControls, ReachTheirRegisters) {
    const struct {
        s32 (*call)();
        u32 address;
        u32 mask;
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
             return OpenAudioInput(0, {.rate = 16000}) && VEMO_AUDIO_ClosePcmIn(0) == 0 && OpenAudioInput(4) ? 0 : -1;
         },
         0x150260, 0xFFC0, 0x18C0},
        {[] {
             return OpenAudioInput(0) && VEMO_AUDIO_ClosePcmIn(0) == 0 && OpenAudioInput(0, {.rate = 8000}) ? 0 : -1;
         },
         0x150260, 0xFFC0, 0},
        {[] {
             return VEMO_AUDIO_DmaSineGenIn(4, {1, 5, 2});
         },
         0x1502EC, 0xFFFF, 0xF025},
    };
    for (const auto& each : cases) {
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
    board.chip.gpios.OnChange(kAmplifierGpio, [&](bool level) {
        levelsAndDacPower.emplace_back(level, board.chip.registers.Peek(0x103406) & 0x652);
    });
    ASSERT_TRUE(OpenAudioOutput(0));
    VEMO_AUDIO_ClosePcmOut(0);
    EXPECT_THAT(levelsAndDacPower, testing::ElementsAre(std::pair(false, 0u), std::pair(true, 0u)));
    EXPECT_EQ(board.chip.registers.Peek(0x103406) & 0x1E52, 0x1E52u);
}

TEST(AudioControls, ClosingCaptureLeavesPowerForADacThatIsComingUp) {
    Board board;
    StartAudio(board);
    ASSERT_TRUE(OpenAudioInput(0));
    UpperThread playback([] { EXPECT_TRUE(OpenAudioOutput(0)); });
    board.Run(20ms);
    VEMO_AUDIO_ClosePcmIn(0);
    board.Run(1s);
    EXPECT_EQ(board.chip.registers.Peek(0x103406) & 0x1E52, 0u);
}

s32 ConfigureOutput(void (*spoil)(AudPcmConfig&), u32 device = 1) {
    AudPcmConfig config = PcmConfigOf({});
    spoil(config);
    return VEMO_AUDIO_ConfigPcmOut(device, &config);
}

TEST(AudioControls, RefusalsWriteNothing) {
    const struct {
        s32 (*call)();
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
        {[] { return VEMO_AUDIO_AmpEnable(1, 2); }, 255, "AmpGpio channel error"},
    };
    Board board;
    StartAudio(board);
    ASSERT_TRUE(OpenAudioOutput(0));
    const auto& writes = board.chip.registers.Trace();
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        EXPECT_EQ(each.call(), each.result);
        EXPECT_THAT(board.TakeLog(), HasSubstr(each.message));
        EXPECT_THAT(writes, IsEmpty());
    }
}

TEST(AudioLifecycle, SurvivesCallsOutOfOrder) {
    Board board;
    board.Load();
    EXPECT_EQ(VEMO_AUDIO_DeInit(), 0);
    EXPECT_FALSE(OpenAudioOutput(0));
    EXPECT_EQ(board.system.registerAccesses, 0u);

    for (int round = 0; round < 2; ++round) {
        VEMO_AUDIO_Init();
        EXPECT_EQ(board.chip.clocks.At("clk_audio").enableCount, 1);
        EXPECT_EQ(VEMO_AUDIO_PrepareToRestartPcmOut(0), 255);
        EXPECT_EQ(VEMO_AUDIO_ClosePcmOut(0), 0);

        const AudI2sConfig sixChannels{.sampleRate = 48000, .channels = 6};
        EXPECT_EQ(VEMO_AUDIO_ConfigI2sOut(1, &sixChannels), -1);
        EXPECT_FALSE(OpenAudioOutput(0, {.rate = 44100}));
        EXPECT_EQ(VEMO_AUDIO_PrepareToRestartPcmOut(0), 255);
        EXPECT_TRUE(OpenAudioOutput(0));
        EXPECT_TRUE(OpenAudioInput(3));
        EXPECT_FALSE(OpenAudioInput(4)) << "line-in holds the ADCs";
        VEMO_AUDIO_DeInit();
    }
}

TEST(AudioLifecycle, LeaksNothingWhenAnAllocationFails) {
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

    EXPECT_EQ(WriteNode("/proc/audio/ai", "9\n"), 2);
    EXPECT_TRUE(board.Logged(": 9 is invalid AI ID.\n"));
    // As a shell writes a long text: 11 bytes at a time, and the lines through the rate limit.
    for (int write = 0; write < 30; ++write) {
        EXPECT_EQ(WriteNode("/proc/audio/ao", std::string(20, ' ')), 11);
    }
    EXPECT_EQ(board.CountInLog("is not in hex or decimal form.\n"), 9u);
    board.system.userCopies.FailNth(1);
    EXPECT_EQ(WriteNode("/proc/audio/ao", "1"), -CAM_EFAULT);

    VEMO_AUDIO_DeInit();
    VEMO_AUDIO_Init();
    EXPECT_THAT(ReadNode("/proc/audio/ai"), HasSubstr("Dev ID       = 4\nEnable       = 0\n"));
}

}  // namespace
}  // namespace vemo::test
