/*
 * Drives an audio driver's exported VEMO_AUDIO calls against a simulated board, and compares the
 * bytes that the model played or the caller read with known patterns. The tests open a device on a
 * fresh Board, then let Play or ExpectCapture start it and move a stream in chunks that Layout
 * arranges as the caller's buffer. Board.Run moves the simulation on, so checks on played data,
 * xruns and timeouts come after a run long enough for them. Calls that must block while the test
 * goes on are made from an UpperThread.
 */
#include <gmock/gmock.h>

#include <optional>
#include <random>

#include <platform/os.h>

#include "audio/drv/channel.h"
#include "tests/audio/audio_rig.h"

namespace vemo::test {
namespace {

constexpr u32 kBlock = 1;
constexpr u32 kDac = 0, kI2sOut = 1, kMicrophone = 0, kI2sIn = 7;
constexpr u32 kDacChannel = 2;

// How a caller's buffer holds its samples. Streams in the tests are kept interleaved, and Arrange
// converts them at the last moment, one transfer at a time.
struct Layout {
    u32 channels;
    u32 sampleBytes;
    bool interleaved;

    u32 FrameBytes() const { return channels * sampleBytes; }

    // Interleaved frames as the caller's buffer holds them.
    std::vector<u8> Arrange(std::span<const u8> frames) const {
        std::vector<u8> buffer(frames.begin(), frames.end());
        // The planes split the given buffer evenly, so the input must be whole frames, and a chunk
        // arranged alone differs from the same bytes within a longer one. With two channels of two
        // bytes and 8 bytes in all, byte 2 is in plane 1 and goes to 1 * 4 + 0 + 0 = 4, while byte
        // 4 is in plane 0 and goes to 0 + 1 * 2 + 0 = 2.
        for (size_t byte = 0; !interleaved && byte < frames.size(); ++byte) {
            const size_t plane = byte / sampleBytes % channels;
            buffer[plane * frames.size() / channels + byte / FrameBytes() * sampleBytes + byte % sampleBytes] =
                frames[byte];
        }
        return buffer;
    }
};

// Calls `move` for consecutive stretches of the stream, each a random number of frames.
void InRandomChunks(std::span<const u8> stream, Layout layout, const std::function<void(std::span<const u8>)>& move) {
    // The fixed seed gives the same chunk sizes on each call, so a failure can be repeated.
    std::minstd_rand random(7);
    // A fatal assertion inside `move` returns from that lambda alone; without the failure check
    // the loop would go on through the rest of the stream.
    while (!stream.empty() && !testing::Test::HasFailure()) {
        // One to 1500 whole frames, up to 6000 bytes at 4 bytes a frame, so chunks fall anywhere
        // against period and ring boundaries. The last chunk is what remains.
        const size_t bytes = std::min<size_t>(stream.size(), (1 + random() % 1500) * layout.FrameBytes());
        move(stream.first(bytes));
        stream = stream.subspan(bytes);
    }
}

// Fills the ring before the start, then feeds the rest with blocking writes. `preloadBytes` must
// be whole frames, no longer than the stream, and small enough to fit, as nothing drains the ring
// before the start. On return the tail of the stream may still be unplayed, so callers run the
// board before they compare.
void Play(u32 device, std::span<const u8> stream, Layout layout, u32 preloadBytes) {
    const auto write = [&](std::span<const u8> chunk) {
        const std::vector<u8> buffer = layout.Arrange(chunk);
        ASSERT_EQ(VEMO_AUDIO_WriteDataOut(device, buffer.data(), buffer.size(), kBlock), std::ssize(buffer));
    };
    write(stream.first(preloadBytes));
    ASSERT_EQ(VEMO_AUDIO_StartPcmOut(device, 0), 0);
    InRandomChunks(stream.subspan(preloadBytes), layout, write);
}

// Starts the device itself, so the caller just opens it. The expected bytes are arranged per read,
// because a planar read splits its own buffer into planes, whatever its length.
void ExpectCapture(u32 device, std::span<const u8> stream, Layout layout) {
    ASSERT_EQ(VEMO_AUDIO_StartPcmIn(device, 0), 0);
    InRandomChunks(stream, layout, [&](std::span<const u8> chunk) {
        std::vector<u8> buffer(chunk.size());
        ASSERT_EQ(VEMO_AUDIO_ReadDataIn(device, buffer.data(), buffer.size(), kBlock), std::ssize(buffer));
        ASSERT_EQ(buffer, layout.Arrange(chunk));
    });
}

// The odd period is one that the hardware's 16-byte units cannot count.
constexpr u32 kPeriods[] = {2048, 1000};

TEST(AudioStream, PlaybackIsBitExact) {
    for (const Layout layout : {Layout{2, 2, true}, {1, 2, true}, {2, 2, false}, {2, 4, true}, {2, 4, false}}) {
        for (const u32 period : kPeriods) {
            Board board;
            const sim::Audio& model = StartAudio(board);
            ASSERT_TRUE(OpenAudioOutput(kDac, {.channels = static_cast<u16>(layout.channels),
                                               .width = layout.sampleBytes / 4,
                                               .interleaved = layout.interleaved,
                                               .periodBytes = period}));
            const std::vector<u8> stream = AudioPattern(0, 96'000);
            Play(kDac, stream, layout, 4096);
            board.Run(200ms);
            // The model's output is compared with the interleaved stream even when the writes were
            // planar, so the driver has to undo what Arrange did.
            EXPECT_EQ(model.Played(kDacChannel), stream);
        }
    }
}

TEST(AudioStream, CaptureIsBitExact) {
    const struct {
        u32 device;
        // The microphone delivers twice the channels asked for: 1 gives a layout of 2, and 2 gives
        // 4. The I2S input delivers the number asked for.
        u16 channelsAskedFor;
        Layout layout;
    } cases[] = {{kI2sIn, 2, {2, 2, true}},
                 {kI2sIn, 8, {8, 2, false}},
                 {kMicrophone, 1, {2, 2, true}},
                 {kMicrophone, 2, {4, 2, false}}};
    for (const auto& each : cases) {
        for (const u32 period : kPeriods) {
            Board board;
            StartAudio(board);
            ASSERT_TRUE(OpenAudioInput(each.device, {.rate = 16000,
                                                     .channels = each.channelsAskedFor,
                                                     .interleaved = each.layout.interleaved,
                                                     .periodBytes = period}));
            ExpectCapture(each.device, AudioPattern(each.device == kI2sIn ? 1 : 0, 96'000), each.layout);
        }
    }
}

// Runs both inputs and both outputs together, to show that none disturbs the data or the pace of
// another.
TEST(AudioStream, FourChannelsRunAtOnceAtTheirOwnRates) {
    ForEachSeed(4, [](Board& board) {
        const sim::Audio& model = StartAudio(board);
        ASSERT_TRUE(OpenAudioInput(kMicrophone, {.rate = 8000}));
        ASSERT_TRUE(OpenAudioInput(kI2sIn, {.rate = 32000}));
        ASSERT_TRUE(OpenAudioOutput(kDac, {.rate = 44000}));
        ASSERT_TRUE(OpenAudioOutput(kI2sOut, {.rate = 12000, .channels = 1}));

        // Indexed by channel: microphone, I2S in, DAC, I2S out. The factors are rate times frame
        // size, so the microphone's 8 bytes are four channels of two bytes.
        const u32 bytesPerSecond[] = {8000 * 8, 32000 * 4, 44000 * 4, 12000 * 2};
        // One and a half seconds of data: after the first second all four channels are still busy
        // and their rates can be measured, and the next second lets them finish.
        const auto stream = [&](u32 channel) { return AudioPattern(channel, bytesPerSecond[channel] * 3 / 2); };
        UpperThread microphone([&] { ExpectCapture(kMicrophone, stream(0), {4, 2, true}); });
        UpperThread i2sIn([&] { ExpectCapture(kI2sIn, stream(1), {2, 2, true}); });
        UpperThread dac([&] { Play(kDac, stream(2), {2, 2, true}, 4096); });
        UpperThread i2sOut([&] { Play(kI2sOut, stream(3), {1, 2, true}, 4096); });

        board.Run(1s);
        for (u32 channel = 0; channel < 4; ++channel) {
            // The tolerance is 0.2 percent, which is 128 bytes for the microphone's 64000.
            EXPECT_NEAR(model.BytesMoved(channel), bytesPerSecond[channel], bytesPerSecond[channel] / 500);
        }
        board.Run(1s);
        EXPECT_EQ(model.Played(2), stream(2));
        EXPECT_EQ(model.Played(3), stream(3));
    });
}

TEST(AudioStream, StarvingGivesAnXrunAndARestartRecovers) {
    Board board;
    const sim::Audio& model = StartAudio(board);
    ASSERT_TRUE(OpenAudioOutput(kDac));
    ASSERT_TRUE(OpenAudioInput(kI2sIn));
    std::vector<u8> stream = AudioPattern(0, 16384);

    // The second round repeats the first on the same open devices, which shows that the restart
    // calls leave them fit for a new start.
    for (int round = 1; round <= 2; ++round) {
        Play(kDac, stream, {2, 2, true}, 4096);
        // Reads 1024 bytes and then stops, so the capture ring overruns during the run below. In
        // round two the pattern is expected from its beginning again.
        ExpectCapture(kI2sIn, AudioPattern(1, 1024), {2, 2, true});
        EXPECT_EQ(VEMO_AUDIO_IsPcmOutXrun(kDac), 0);
        board.Run(200ms);
        EXPECT_EQ(VEMO_AUDIO_IsPcmOutXrun(kDac), 1);
        EXPECT_EQ(VEMO_AUDIO_IsPcmInXrun(kI2sIn), 1);
        EXPECT_EQ(board.chip.registers.Peek(0x150282) & 0x8000, 0u) << "the xrun stops the channel";
        // Starts at a value other than zero, so the check below shows that the call stored the
        // zero.
        u64 startUs = 1;
        EXPECT_EQ(VEMO_AUDIO_GetPcmOutStartPts(kDac, &startUs), 0);
        EXPECT_EQ(startUs, 0u);
        EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kDac, stream.data(), 64, kBlock), -1);
        // The model's record spans restarts: 16384 bytes after round one and 32768 after round
        // two. The write refused just above adds nothing.
        EXPECT_EQ(model.Played(kDacChannel).size(), round * stream.size());
        EXPECT_EQ(VEMO_AUDIO_PrepareToRestartPcmOut(kDac), 0);
        EXPECT_EQ(VEMO_AUDIO_PrepareToRestartPcmIn(kI2sIn), 0);
    }
}

TEST(AudioStream, APauseHoldsTheStreamAndItsWriter) {
    Board board;
    const sim::Audio& model = StartAudio(board);
    ASSERT_TRUE(OpenAudioOutput(kDac));
    const std::vector<u8> stream = AudioPattern(0, 64'000);
    // A pause needs a running stream, and a resume further down needs a paused one; both are
    // refused with -1 otherwise.
    EXPECT_EQ(VEMO_AUDIO_PausePcmOut(kDac), -1);
    ASSERT_EQ(VEMO_AUDIO_WriteDataOut(kDac, stream.data(), 4096, kBlock), 4096);
    ASSERT_EQ(VEMO_AUDIO_StartPcmOut(kDac, 0), 0);
    board.Run(5ms);
    EXPECT_EQ(VEMO_AUDIO_ResumePcmOut(kDac), -1);

    ASSERT_EQ(VEMO_AUDIO_PausePcmOut(kDac), 0);
    EXPECT_EQ(VEMO_AUDIO_IsPcmOutXrun(kDac), 0);
    const size_t played = model.Played(kDacChannel).size();
    UpperThread writer([&] { EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kDac, &stream[4096], 59'904, kBlock), 59'904); });
    // Longer than the five seconds after which a blocked writer gives up on a ring that does not
    // drain, so a pause must not count towards that limit.
    board.Run(12s);
    EXPECT_EQ(model.Played(kDacChannel).size(), played);
    EXPECT_FALSE(writer.Finished());

    // The writer wakes on the period interrupt that the resume turns on again.
    ASSERT_EQ(VEMO_AUDIO_ResumePcmOut(kDac), 0);
    board.Run(1s);
    EXPECT_EQ(model.Played(kDacChannel), stream);
}

TEST(AudioStream, AnUnexpectedInterruptIsReportedAtItsOwnLines) {
    using namespace audio;
    // No exported call leaves a running channel in the state of an xrun, so two rows set it by hand.
    const struct {
        DmaChannel dma;
        // Empty keeps the state that the running channel has by itself.
        std::optional<RuntimeState> forced;
        const char* lines;
    } cases[] = {
        {AUD_DMA_READER1, std::nullopt,
         "[130] AO Runtime State 1\n[AUDIO ERROR][131] AO UNKNOWN flags 1, 0, 0\n"
         "[AUDIO ERROR][132] AO UNKNOWN interrupt 1, 1\n[AUDIO ERROR][133] DISABLE"},
        {AUD_DMA_READER1, kUnderrun,
         "[153] AO Runtime State 0\n[AUDIO ERROR][154] AO UNKNOWN flags 1, 0, 0\n"
         "[AUDIO ERROR][155] AO UNKNOWN interrupt 1, 1\n[AUDIO ERROR][156] DISABLE"},
        {AUD_DMA_WRITER1, std::nullopt,
         "[192] AI Runtime State 2\n[AUDIO ERROR][193] AI UNKNOWN flags 1, 0, 0\n"
         "[AUDIO ERROR][194] AI UNKNOWN interrupt 1, 1\n[AUDIO ERROR][195] DISABLE"},
        {AUD_DMA_WRITER1, kOverrun,
         "[216] AI Runtime State 3\n[AUDIO ERROR][217] AI UNKNOWN flags 1, 0, 0\n"
         "[AUDIO ERROR][218] AI UNKNOWN interrupt 1, 1\n[AUDIO ERROR][219] DISABLE"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.lines);
        Board board;
        StartAudio(board);
        const bool capture = IsWriter(each.dma);
        if (capture) {
            ASSERT_TRUE(OpenAudioInput(kMicrophone));
            ASSERT_EQ(VEMO_AUDIO_StartPcmIn(kMicrophone, 0), 0);
        } else {
            ASSERT_TRUE(OpenAudioOutput(kDac));
            ASSERT_EQ(VEMO_AUDIO_WriteDataOut(kDac, AudioPattern(0, 4096).data(), 4096, kBlock), 4096);
            ASSERT_EQ(VEMO_AUDIO_StartPcmOut(kDac, 0), 0);
        }
        // The period has come and the boundary interrupt is on; now the period interrupt comes on too.
        board.Run(8ms);
        if (each.forced) {
            ChannelOf(each.dma).state = *each.forced;
        }
        // Drops what opening and starting logged, so the checks below see the interrupt's own
        // output.
        board.TakeLog();
        board.chip.registers.Write(0x150280, capture ? 1u << 14 : 1u << 13, capture ? 1u << 14 : 1u << 13);
        board.Run(1ms);
        EXPECT_EQ(board.CountInLog("DISABLE interrupt"), 1u) << "the interrupts are off after the first";
        EXPECT_THAT(board.TakeLog(), testing::HasSubstr(each.lines));
        // Bits 14 and 11 for capture, or 13 and 10 for playback, must both be clear.
        EXPECT_EQ(board.chip.registers.Peek(0x150280) & (capture ? 0x4800u : 0x2400u), 0u);
    }
}

TEST(AudioStream, PartialTransfersLoseAndRepeatNothing) {
    Board board;
    const sim::Audio& model = StartAudio(board);
    ASSERT_TRUE(OpenAudioOutput(kDac));
    ASSERT_TRUE(OpenAudioInput(kI2sIn));
    // Pattern 1 is what the I2S input delivers, so one stream serves as both the data to play and
    // the data expected from capture.
    const std::vector<u8> stream = AudioPattern(1, 48'000);
    std::vector<u8> captured(stream.size());

    // The ring is not draining yet: the wait times out, and what fitted is reported.
    size_t written = VEMO_AUDIO_WriteDataOut(kDac, stream.data(), stream.size(), kBlock);
    EXPECT_EQ(written, 8192u);
    EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kDac, stream.data(), 4, 0), AUD_RESULT_WOULD_BLOCK);

    // Without a period there is nothing to wait for, and the same holds at once.
    ASSERT_TRUE(OpenAudioOutput(kI2sOut, {.periodBytes = 0}));
    EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kI2sOut, stream.data(), stream.size(), kBlock), 8192);

    VEMO_AUDIO_StartPcmOut(kDac, 0);
    VEMO_AUDIO_StartPcmIn(kI2sIn, 0);
    for (size_t read = 0; read < stream.size();) {
        board.Run(7ms);
        // A negative result counts as zero bytes, so `written` keeps its place in the stream and
        // the next pass offers the same data again.
        written += std::max(0, VEMO_AUDIO_WriteDataOut(kDac, stream.data() + written, stream.size() - written, 0));
        const s32 bytes = VEMO_AUDIO_ReadDataIn(kI2sIn, &captured[read], captured.size() - read, 0);
        // Each 7 ms run must bring some data; stopping here also keeps the loop from running
        // forever.
        ASSERT_GT(bytes, 0);
        read += bytes;
    }
    EXPECT_EQ(captured, stream);
    EXPECT_EQ(model.Played(kDacChannel), stream);
}

// A ring that never drains: the writer gives up after two periods, but never before five seconds.
TEST(AudioStream, ABlockedWriterWaitsTwoPeriodsOrFiveSeconds) {
    const struct {
        u32 rate;
        u32 ringBytes;
        u32 periodBytes;
        // Two periods of 2048 bytes at 48000 * 4 bytes a second take about 21 ms, so the five
        // seconds apply. Two of 0x40000 bytes at 8000 * 4 take 524288 / 32000 = 16.384 s, which is
        // longer and applies instead.
        Time limit;
    } cases[] = {
        {48000, 8192, 2048, 5000ms},
        {8000, 0x80000, 0x40000, 16384ms},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.rate);
        Board board;
        StartAudio(board);
        ASSERT_TRUE(
            OpenAudioOutput(kDac, {.rate = each.rate, .ringBytes = each.ringBytes, .periodBytes = each.periodBytes}));
        // One frame more than the ring holds: the writer fills the ring, waits for room for the
        // last 4 bytes, and reports the count without them.
        const std::vector<u8> stream(each.ringBytes + 4);
        UpperThread writer([&] {
            EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kDac, stream.data(), stream.size(), kBlock), std::ssize(stream) - 4);
        });
        // Looks 1 ms before the limit and again 1 ms after it, which pins the timeout from both
        // sides.
        board.Run(each.limit - 1ms);
        EXPECT_FALSE(writer.Finished());
        board.Run(2ms);
        EXPECT_TRUE(writer.Finished());
    }
}

TEST(AudioStream, ReportsTheLevelAndTheStartTime) {
    Board board;
    const sim::Audio& model = StartAudio(board);
    ASSERT_TRUE(OpenAudioOutput(kDac));
    ASSERT_TRUE(OpenAudioInput(kI2sIn));
    // A part of a frame is left.
    const std::vector<u8> tenBytes(10);
    // Two whole 4-byte frames are taken and the last 2 bytes are not, so 8 + 4088 makes the level
    // of 4096 checked below.
    EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kDac, tenBytes.data(), tenBytes.size(), kBlock), 8);
    const std::vector<u8> rest(4088);
    EXPECT_EQ(VEMO_AUDIO_WriteDataOut(kDac, rest.data(), rest.size(), kBlock), 4088);
    u32 bytes = 0;
    EXPECT_EQ(VEMO_AUDIO_GetPcmOutCurrDataLen(kDac, &bytes), 0);
    EXPECT_EQ(bytes, 4096u);

    board.Run(3ms);
    const auto microseconds = [] {
        CamOsTimespec now;
        CamOsGetMonotonicTime(&now);
        return u64{now.seconds} * 1000000 + now.nanoseconds / 1000;
    };
    // The start time has to lie between two clock readings taken around the start call.
    const u64 before = microseconds();
    ASSERT_EQ(VEMO_AUDIO_StartPcmOut(kDac, 0), 0);
    const u64 after = microseconds();
    ASSERT_EQ(VEMO_AUDIO_StartPcmIn(kI2sIn, 0), 0);
    u64 startUs = 0;
    EXPECT_EQ(VEMO_AUDIO_GetPcmOutStartPts(kDac, &startUs), 0);
    EXPECT_GE(startUs, before);
    EXPECT_LE(startUs, after);

    // The writer's pipeline holds four units that are not yet in the ring.
    board.Run(4ms);
    EXPECT_EQ(VEMO_AUDIO_GetPcmInCurrDataLen(kI2sIn, &bytes), 0);
    // Four units of 16 bytes make the 64.
    EXPECT_EQ(bytes, model.BytesMoved(1) - 64);
}

TEST(AudioStream, ClosingUnderABlockedCallerIsSafe) {
    u32 round = 0;
    ForEachSeed(60, [&](Board& board) {
        StartAudio(board);
        // Configured by hand because the test needs the ring's address, to free it after the
        // close.
        const AudPcmConfig config = PcmConfigOf({});
        ASSERT_EQ(VEMO_AUDIO_ConfigPcmIn(kI2sIn, &config), 0);
        ASSERT_EQ(VEMO_AUDIO_OpenPcmIn(kI2sIn), 0);
        VEMO_AUDIO_StartPcmIn(kI2sIn, 0);
        // A megabyte is far more than arrives in 11 ms, so the reader is still blocked when the
        // device goes away and must get -1, not a partial count.
        std::vector<u8> buffer(1 << 20);
        UpperThread reader([&] { EXPECT_EQ(VEMO_AUDIO_ReadDataIn(kI2sIn, buffer.data(), buffer.size(), kBlock), -1); });

        // Close comes about when the period interrupt does.
        board.Run(10'900us + ++round * 5us);
        // Even rounds close the device and odd rounds shut down the whole driver; either must
        // release the reader.
        EXPECT_EQ(round % 2 == 0 ? VEMO_AUDIO_ClosePcmIn(kI2sIn) : VEMO_AUDIO_DeInit(), 0);
        // The ring is freed before the board runs on, so nothing may still use it once the close
        // has returned.
        board.chip.memory.Free(config.ringAddress);
        board.Run(20ms);
        EXPECT_TRUE(reader.Finished());
    });
}

}  // namespace
}  // namespace vemo::test
