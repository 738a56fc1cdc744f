// What reaches the engine, against what libjpeg reads from the same stream.
#include "tests/jpd/reference.h"

#include <gmock/gmock.h>

namespace vemo::test {
namespace {

using Scans = JpegRecipe::Scans;

// The ASSERT lines return from this helper alone, so checks that a caller makes after it still run
// when a parse or decode has failed. The error code is streamed into the message because the state
// by itself does not tell the cause.
void ExpectExactDecode(JpdRig& rig, const JpegRecipe& recipe, size_t firstPieceSize = SIZE_MAX) {
    const Bytes stream = MakeJpeg(recipe);
    ASSERT_EQ(rig.Parse(stream, firstPieceSize), 0) << rig.context->errorCode;
    ASSERT_EQ(rig.Decode(), JPD_STATE_DONE) << rig.context->errorCode;
    EXPECT_EQ(DifferenceFromReference(stream, rig.Decoded()), "");
}

TEST(JpdReference, EverySamplingGivesTheSameCoefficients) {
    Board board;
    board.Load();
    // One rig serves all the rounds, so a baseline picture follows a progressive one on the same
    // context and must not pick up anything from it.
    JpdRig rig(board);
    for (u32 sampling = JPD_SAMPLING_GREY; sampling <= JPD_SAMPLING_411; ++sampling) {
        for (const Scans scans : {Scans::Baseline, Scans::Progressive}) {
            // 64x48 is made of whole 16x16 macroblocks, 33x17 runs one pixel past 32x16 in both
            // directions, and 1x1 does not fill a single block.
            for (const auto& [width, height] : {std::pair{64u, 48u}, {33u, 17u}, {1u, 1u}}) {
                SCOPED_TRACE(sim::Format("sampling %u, scans %d, width %u", sampling, static_cast<int>(scans), width));
                ExpectExactDecode(rig, {width, height, sampling, scans});
                EXPECT_EQ(rig.Decoded().outputWidth, rig.size.width);
                EXPECT_EQ(rig.Decoded().outputHeight, rig.size.height);
                u32 reported;
                VEMO_JPD_GetParam(rig.context, JPD_PARAM_SAMPLING, &reported);
                EXPECT_EQ(reported, sampling);
            }
        }
    }
}

TEST(JpdReference, EveryCodingOptionGivesTheSameCoefficients) {
    const JpegRecipe recipes[] = {
        {.restartInterval = 1},
        {.optimised = true},
        {.quality = 100, .withoutHuffmanTables = true},
        {.ownCrTables = true},
        {.crTakesLumaAc = true},
        {.quality = 3},
        {.scans = Scans::Progressive, .quality = 100, .restartInterval = 5},
        {.scans = Scans::Progressive, .ownCrTables = true},
        {.width = 49, .scans = Scans::ManyRefinements},
        {.sampling = JPD_SAMPLING_411, .scans = Scans::ManyRefinements, .quality = 98, .restartInterval = 2},
        {.width = 640, .height = 480, .sampling = JPD_SAMPLING_444, .scans = Scans::Progressive, .quality = 30},
    };
    Board board;
    board.Load();
    JpdRig rig(board);
    for (const JpegRecipe& recipe : recipes) {
        // The difference of the two pointers is the index of the recipe. It needs the loop
        // variable to be a reference, since a copy would have an address outside the array.
        SCOPED_TRACE(&recipe - recipes);
        ExpectExactDecode(rig, recipe);
    }
}

TEST(JpdReference, ALargePictureIsScaledDownToWholeBlocks) {
    // The 201x120 picture is 208x128 in whole 4:2:0 macroblocks, and each case divides that by 1,
    // 2, 4 or 8. For {60, 30}, 201 / 4 and 120 / 4 = 30 fit, so the parsed size is 208 / 4 = 52 by
    // 128 / 4 = 32, which may exceed the limit by the alignment. The decoded width is then cut
    // down to whole blocks of 8: 52 gives 48 and 26 gives 24.
    const struct {
        JpdSize largest;
        JpdSize parsed;
        u32 decodedWidth;
    } cases[] = {
        {{201, 120}, {208, 128}, 208}, {{200, 100}, {104, 64}, 104}, {{60, 30}, {52, 32}, 48},
        {{400, 30}, {52, 32}, 48},     {{30, 30}, {26, 16}, 24},
    };
    for (const auto& each : cases) {
        for (const Scans scans : {Scans::Baseline, Scans::Progressive}) {
            // A new board for each case makes sure that the region registers read at the end were
            // set by this picture, not by the one before.
            Board board;
            board.Load();
            JpdRig rig(board, 0, each.largest);
            // Only the largest size of the picture's own kind counts.
            const JpdSize otherKinds{1920, 1080};
            // The limit of the other kind would take the picture unscaled, so if it counted, the
            // smaller cases would report 208x128.
            VEMO_JPD_SetParam(rig.context,
                              scans == Scans::Baseline ? JPD_PARAM_MAX_PROGRESSIVE_SIZE : JPD_PARAM_MAX_BASELINE_SIZE,
                              &otherKinds);
            ExpectExactDecode(rig, {.width = 201, .height = 120, .scans = scans});
            EXPECT_EQ(rig.size.width, each.parsed.width);
            EXPECT_EQ(rig.size.height, each.parsed.height);
            JpdSize source;
            // The source size stays that of the stream, whatever the scale.
            VEMO_JPD_GetParam(rig.context, JPD_PARAM_SOURCE_SIZE, &source);
            EXPECT_EQ(source.width, 201);
            EXPECT_EQ(source.height, 120);

            JpdSize decoded;
            VEMO_JPD_GetParam(rig.context, JPD_PARAM_OUTPUT_SIZE, &decoded);
            EXPECT_EQ(decoded.width, each.decodedWidth);
            EXPECT_EQ(rig.Decoded().outputWidth, each.decodedWidth);
            EXPECT_EQ(rig.Decoded().outputHeight, each.parsed.height);
            // A baseline picture keeps only the region, at its full height in blocks; a progressive one is fed no more.
            const sim::RegisterFile& registers = board.chip.registers;
            if (scans == Scans::Baseline && each.decodedWidth != each.parsed.width) {
                EXPECT_EQ(registers.Peek(0x161700 + 0x18), 128u / 8);
                // 201 columns of 4:2:0 align to 208.
                EXPECT_EQ(registers.Peek(0x161700 + 0x16), each.decodedWidth * (208 / each.parsed.width) / 8);
            } else if (each.decodedWidth != each.parsed.width) {
                // The OR is zero just when both registers are, so one check covers width and
                // height.
                EXPECT_EQ(registers.Peek(0x161700 + 0x16) | registers.Peek(0x161700 + 0x18), 0u);
            }
        }
    }
}

TEST(JpdReference, AStreamSplitAnywhereParsesAlike) {
    Board board;
    board.Load();
    JpdRig rig(board);
    const Bytes stream = MakeJpeg({.width = 17, .height = 9, .scans = Scans::Progressive, .restartInterval = 1});
    // Both ends are included: at 0 the first piece is empty, and at the full size nothing is left
    // for the second. EXPECT does not leave the loop, so HasFailure stops it after the first bad
    // split.
    for (size_t split = 0; split <= stream.size() && !HasFailure(); ++split) {
        ASSERT_EQ(rig.Parse(stream, split), 0) << split;
        // The decode gets a small input of zeros in place of the stream. The picture must still
        // match, so what the engine is fed has to come from what the parse kept.
        rig.SetInput(Bytes(256));
        ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
        EXPECT_EQ(DifferenceFromReference(stream, rig.Decoded()), "") << split;
    }
}

TEST(JpdReference, ATruncatedProgressivePictureStillDecodes) {
    Board board;
    board.Load();
    JpdRig rig(board);
    const Bytes stream = MakeJpeg({.scans = Scans::Progressive});
    // The sizes run from half the stream upwards and stay below the whole, so each one is cut
    // short. The pictures are not compared, because the missing scans leave their coefficients
    // unfinished; the decode just has to end normally.
    for (size_t size = stream.size() / 2; size < stream.size(); size += 7) {
        ASSERT_EQ(rig.Parse(std::span(stream).first(size)), 0) << size << ": " << rig.context->errorCode;
        EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
    }
}

// The engine hears of the second half of its input only when the words reach into it. A flat block is two words, its
// DC difference and its end, and an input of 32 bytes holds four words in each half.
TEST(JpdReference, TheSecondHalfIsHandedOverOnlyWhenTheWordsReachIt) {
    Board board;
    board.Load();
    JpdRig rig(board);
    // Trace hands back a reference to the list that goes on filling, which is why it is cleared
    // before each decode: writes from the parse or the previous case would add halves of their
    // own.
    std::vector<sim::RegisterWrite>& control = board.chip.registers.Trace(0x161700 + 0x10, 0x161700 + 0x10);
    const struct {
        u32 blocks;
        u32 halves;  // bit 0 the first, bit 1 the second
    } cases[] = {{1, 0b01}, {2, 0b01}, {3, 0b11}, {4, 0b11}, {6, 0b11}};
    // Two blocks make 4 words and just fill the first half, so the second must not be mentioned.
    // Three make 6, of which two reach the second half.
    for (const auto& test : cases) {
        SCOPED_TRACE(sim::Format("%u blocks", test.blocks));
        const Bytes stream = MakeJpeg({.width = 8 * test.blocks,
                                       .height = 8,
                                       .sampling = JPD_SAMPLING_GREY,
                                       .scans = Scans::Progressive,
                                       .flat = true});
        ASSERT_EQ(rig.Parse(stream), 0);
        rig.SetInput(Bytes(32));
        control.clear();
        ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
        EXPECT_EQ(DifferenceFromReference(stream, rig.Decoded()), "");
        u32 halves = 0;
        for (const sim::RegisterWrite& write : control) {
            // The shift binds before the AND: bit 3 of the control register becomes bit 0 and bit
            // 4 becomes bit 1, so 0x08 counts as the first half and 0x10 as the second. The OR
            // forgets how often a half was handed over, as when the 12 words of six blocks come
            // round to the first again.
            halves |= write.value >> 3 & 0b11;
        }
        EXPECT_EQ(halves, test.halves);
    }
}

TEST(JpdReference, BothEnginesRunAtOnceAndTheirCallbacksAgreeWithPolling) {
    // The callback is passed as a plain function, so its lambda cannot capture, and the map has to
    // be static. Keying it by device keeps the two engines apart.
    static std::map<JpdDevice*, std::vector<u32>> callbacks;
    ForEachSeed(10, [](Board& board) {
        // The static map outlives a seed's run, so leftovers have to go before the next one.
        callbacks.clear();
        board.Load();
        const auto decode = [&board](u32 engine, Scans scans) {
            JpdRig rig(board, engine);
            VEMO_JPD_RegisterIsrCallback(rig.device,
                                         [](JpdDevice* device, u32 state, u32) { callbacks[device].push_back(state); });
            ExpectExactDecode(rig, {.scans = scans});
            board.Run(1ms);

            Bytes damaged = MakeJpeg({});
            // The damage is confined to the last 200 bytes, so the headers still parse and the
            // error comes up in the decode.
            std::fill(damaged.end() - 200, damaged.end(), 0xFF);
            ASSERT_EQ(rig.Parse(damaged), 0);
            EXPECT_EQ(rig.Decode(), JPD_STATE_FAILED);
            u32 state;
            EXPECT_EQ(VEMO_JPD_CheckDecodeStatus(rig.context, &state), JPD_RESULT_FAILED);
            EXPECT_EQ(rig.context->errorCode, -227);
            // Taking the list out of the map checks that each decode called back exactly once, in
            // order, with the state that polling gave.
            EXPECT_THAT(callbacks.extract(rig.device).mapped(), testing::ElementsAre(JPD_STATE_DONE, JPD_STATE_FAILED));
            // Until it is parsed again, the failed picture is not started again.
            EXPECT_EQ(rig.Decode(), JPD_STATE_NOT_STARTED);
        };
        UpperThread other([&] { decode(1, Scans::Progressive); });
        decode(0, Scans::Baseline);
    });
}

TEST(JpdReference, AProgressiveDecodeFailsWhenItCannotBeFed) {
    Board board;
    board.Load();
    JpdRig rig(board);
    const Bytes stream = MakeJpeg({.scans = Scans::Progressive});

    // Another instance's picture displaces the coefficients.
    JpdContext* other;
    const JpdSize largest{64, 64};
    VEMO_JPD_CreateInstance(rig.device, &other);
    VEMO_JPD_SetParam(other, JPD_PARAM_MAX_PROGRESSIVE_SIZE, &largest);
    ASSERT_EQ(rig.Parse(stream), 0);
    // The second context is parsed last, from the same input, so the coefficients are now its own.
    // The order matters: the first context's decode must fail, and the second's succeed.
    ASSERT_EQ(VEMO_JPD_ExtractJpgInfo(other, &rig.frame.input, &rig.size), 0);
    EXPECT_EQ(rig.Decode(), JPD_STATE_NOT_STARTED);
    EXPECT_EQ(rig.context->errorCode, -233);
    // After the swap the rig drives the second context and keeps it, while the name "other" stands
    // for the first, which is the one destroyed below.
    std::swap(rig.context, other);
    EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
    EXPECT_EQ(DifferenceFromReference(stream, rig.Decoded()), "");
    VEMO_JPD_DestroyInstance(other);

    // An error that the engine reports while it is fed ends the feeding.
    sim::RegisterFile& registers = board.chip.registers;
    // Bit 0x08 hands over the first half of the input, so the error appears as soon as feeding
    // begins.
    registers.OnWrite(0x161700 + 0x10, [&](const auto& write) {
        if ((write.value & 0x08) != 0) {
            registers.Poke(0x161700 + 0x58, registers.Peek(0x161700 + 0x58) | 0x002);
        }
    });
    ASSERT_EQ(rig.Parse(stream), 0);
    // 64 bytes make halves of eight words, so the picture is still being fed when the error shows.
    rig.SetInput(Bytes(64));
    EXPECT_EQ(rig.Decode(), JPD_STATE_NOT_STARTED);
    EXPECT_EQ(rig.context->errorCode, 0x5566);

    // A hung engine does not take what it is given, and the decode has to give up by itself with
    // the same code as for a reported error.
    board.chip.Get<sim::JpegDecoders>().Hang(0);
    ASSERT_EQ(rig.Parse(stream), 0);
    EXPECT_EQ(rig.Decode(), JPD_STATE_NOT_STARTED);
    EXPECT_EQ(rig.context->errorCode, 0x5566);
    EXPECT_EQ(board.chip.registers.Peek(0x161700), 0x10u) << "the engine is reset";
}

}  // namespace
}  // namespace vemo::test
