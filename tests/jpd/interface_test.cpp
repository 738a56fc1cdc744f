// Refusals, output modes and nodes, with streams that are written by hand.
#include <gmock/gmock.h>

#include "jpd/hal/aids.h"
#include "tests/jpd/jpd_rig.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;

// Round brackets and braces differ for Bytes: Bytes(15) is fifteen zeros, Bytes{15} one byte of
// that value. The streams below use both, so swapping them changes a stream without an error.
Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The length is stored high byte first and counts its own two bytes but not the marker: a body of
// 9 bytes gets 0, 11.
Bytes Segment(u8 marker, const Bytes& body) {
    return Bytes{0xFF, marker, static_cast<u8>((body.size() + 2) >> 8), static_cast<u8>(body.size() + 2)} + body;
}

// Describes 8 lines of 8-bit samples. Each component takes three bytes, its id, its sampling
// factors and its quantiser table, so the count comes from the size: nine bytes make three
// components.
Bytes Frame(u8 marker, u16 width, const Bytes& components = {1, 0x11, 0}) {
    const Bytes size{
        8, 0, 8, static_cast<u8>(width >> 8), static_cast<u8>(width), static_cast<u8>(components.size() / 3)};
    return Segment(marker, size + components);
}

// These constants build on one another and are initialised in the order of their definition, so
// kGreyPicture has to stay last.
const Bytes kStart{0xFF, 0xD8};
const Bytes kGreyFrame = Frame(0xC0, 8);
const Bytes kGreyScan = Segment(0xDA, {1, 1, 0x00, 0, 63, 0});
// With the default tables: a DC difference of 1, and the end of the block.
const Bytes kOneBlock{0b010'1'1010, 0xFF, 0xD9};
// The data byte is 0x5A: 010 announces one extra bit, 1 is the difference of +1, and 1010 ends the
// block. That fills the byte exactly, so no padding is needed before the end marker.
const Bytes kGreyPicture = kStart + kGreyFrame + kGreyScan + kOneBlock;

TEST(JpdParser, RefusesBadHeadersWithTheirCodes) {
    const Bytes progressive = kStart + Frame(0xC2, 8);
    // Two blocks, each with a DC difference of 1, that a restart separates.
    const Bytes progressiveRestarts =
        kStart + Frame(0xC2, 16) + Segment(0xDD, {0, 1}) + Segment(0xDA, {1, 1, 0, 0, 0, 0});
    const Bytes colour = {1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0};
    // Builds a DC table with one code of one bit, whose symbol asks for a 16-bit difference.
    const Bytes longestDifference = Segment(0xC4, Bytes{0x00, 1} + Bytes(15) + Bytes{16});
    // A single code of one bit, for sixteen zeros.
    const Bytes onlyZeroRuns = Segment(0xC4, Bytes{0x10, 1} + Bytes(15) + Bytes{0xF0});
    const Bytes fiveComponents = {1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 4, 0x11, 0, 5, 0x11, 0};
    // The code tells the refusals apart, as the parse result is the same for all. The first row
    // puts 4,096 bytes before the start marker and gets code 0; with one fewer the picture is
    // accepted below.
    const struct {
        Bytes stream;
        // Some rows miss by little: three codes of one bit can't exist, as one bit tells two apart
        // at most, and a quantiser table of 63 entries is one short of 64.
        s32 code;
    } cases[] = {
        {Bytes(4096) + kGreyPicture, 0},
        {kStart + Segment(0xC4, Bytes{0x00, 3} + Bytes(15) + Bytes{0, 1, 2}), -200},
        {kStart + Segment(0xC4, Bytes{0x00} + Bytes(14) + Bytes{1, 255} + Bytes(256)), -200},
        {kStart + Segment(0xC4, Bytes{0x14} + Bytes(16)), -201},
        {kStart + Segment(0xC4, Bytes{0x00, 0, 1} + Bytes(14)), -202},
        {kStart + Bytes{0xFF, 0xC4, 0, 1}, -202},
        {kStart + Bytes{0xFF, 0xDB, 0, 1}, -203},
        {kStart + Segment(0xDB, Bytes{0x04} + Bytes(64, 1)), -204},
        {kStart + Segment(0xDB, Bytes{0x10} + Bytes(128, 1)) + kGreyFrame + kGreyScan, -214},
        {kStart + Segment(0xDB, Bytes{0x00} + Bytes(63, 1)), -219},
        {kStart + Frame(0xC0, 0), -207},
        {kStart + Frame(0xC0, 8, fiveComponents), -208},
        {kStart + Bytes{0xFF, 0xFE, 0, 1}, -210},
        {kStart + kGreyFrame + Segment(0xDA, {0, 0, 63, 0}), -212},
        {kStart + Bytes{0xFF, 0xE1, 0, 1}, -235},
        {kStart + Frame(0xC0, 15361), -207},
        {kStart + Segment(0xDD, {0, 0, 0}), -211},
        {kStart + Segment(0xDD, {0}), -211},
        {kStart + Frame(0xC0, 8, colour) + Segment(0xDA, {2, 1, 0, 1, 0, 0, 63, 0}), -213},
        {kStart + Frame(0xC9, 8), -215},
        {kStart + Frame(0xC0, 8, {1, 0x00, 0, 2, 0x11, 0, 3, 0x11, 0}) + kGreyScan, -215},
        {kStart + Frame(0xC0, 8, {1, 0x22, 0, 2, 0x11, 0, 3, 0x12, 0}) + kGreyScan, -215},
        {kStart + Frame(0xC3, 8), -218},
        {kStart + Frame(0xC0, 8, {1, 0x11, 4}), -222},
        {kStart + kGreyFrame + Segment(0xDA, {1, 1, 0x0F, 0, 63, 0}), -223},
        {kStart + kGreyFrame + Segment(0xDA, {1, 1, 0x40, 0, 63, 0}), -223},
        {kStart + Frame(0xC2, 8, {1, 0x11, 0, 2, 0x11, 0}), -225},
        {kStart + Frame(0xC2, 8, {'R', 0x11, 0, 'G', 0x11, 0, 'B', 0x11, 0}), -226},
        {kStart + Frame(0xC2, 8, {'G', 0x11, 0, 'B', 0x11, 0, 'R', 0x11, 0}), -226},
        {kStart + Frame(0xC2, 8, {'B', 0x11, 0, 'G', 0x11, 0, 'R', 0x11, 0}), -226},
        {kStart + Frame(0xC0, 8, {1, 0x22, 0, 2, 0x21, 0, 3, 0x11, 0}) + kGreyScan, -215},
        {progressive + kGreyScan + kOneBlock, -230},
        {progressive + Segment(0xDA, {1, 1, 0, 1, 64, 0}) + kOneBlock, -230},
        {progressive + Segment(0xDA, {1, 1, 0, 5, 3, 0}) + kOneBlock, -230},
        // The fourth run of sixteen zeros would end past the block.
        {progressive + onlyZeroRuns + Segment(0xDA, {1, 1, 0, 1, 63, 0}) + Bytes{0, 0, 0}, -230},
        {progressive + longestDifference + Segment(0xDA, {1, 1, 0, 0, 0, 0}) + Bytes{0, 0}, -230},
        {progressive + Segment(0xDA, {1, 1, 0, 0, 0, 0x31}) + kOneBlock, -231},
        {kStart + Frame(0xC2, 8, colour) + Segment(0xDA, {2, 1, 0, 2, 0, 1, 63, 0}) + kOneBlock, -230},
        // A restart out of turn, and one that comes too late.
        {progressiveRestarts + Bytes{0x5F, 0xFF, 0xD1, 0x5F, 0xFF, 0xD9}, -230},
        {progressiveRestarts + Bytes{0x5F} + Bytes(1600) + Bytes{0xFF, 0xD0, 0x5F, 0xFF, 0xD9}, -230},
        {progressive + Segment(0xDA, {1, 1, 0x30, 0, 0, 0}) + kOneBlock, -223},
        {kStart + Segment(0xC2, {8, 0x68, 0x83, 0x68, 0x83, 1, 1, 0x11, 0}), -233},
        // 576 x 580 needs a little more than the internal buffer holds.
        {kStart + Segment(0xC2, {8, 0x02, 0x44, 0x02, 0x40, 1, 1, 0x11, 0}), -233},
    };
    Board board;
    board.Load();
    // One rig serves all the rows, so a refusal must leave nothing behind that changes the next
    // parse.
    JpdRig rig(board);
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        EXPECT_EQ(rig.Parse(each.stream), JPD_RESULT_BAD_HEADER);
        EXPECT_EQ(rig.context->errorCode, each.code);
        EXPECT_EQ(rig.Decode(), JPD_STATE_NOT_STARTED);
    }
    EXPECT_EQ(rig.Parse(Bytes(4095) + kGreyPicture), 0);
    EXPECT_EQ(rig.Parse(kStart + Frame(0xC1, 8) + kGreyScan + kOneBlock), 0) << "extended sequential is baseline too";
    // Only a picture without subsampling is taken for RGB by its first component's id.
    const Bytes rgbIds = {'R', 0x22, 0, 'G', 0x11, 0, 'B', 0x11, 0};
    // A 16 x 8 picture with this sampling holds six blocks, yet one is supplied: the parse of a
    // baseline picture doesn't decode its data, whereas a progressive one is decoded there and can
    // fail with -230.
    EXPECT_EQ(
        rig.Parse(kStart + Frame(0xC0, 16, rgbIds) + Segment(0xDA, {3, 'R', 0, 'G', 0, 'B', 0, 0, 63, 0}) + kOneBlock),
        0);
    // Fill bytes may come before the marker, and so may much else.
    EXPECT_EQ(rig.Parse(progressiveRestarts + Bytes{0x5F} + Bytes(1500) + Bytes{0xFF, 0xFF, 0xD0, 0x5F, 0xFF, 0xD9}),
              0);
}

TEST(JpdParser, RefusesSizesAndSelectorsThatWouldLeaveItsTables) {
    const Bytes colour = {1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0};
    // The first quantiser is 0x0100, or 256, whose low byte alone would read as zero; the other 63
    // are 257.
    const Bytes wideQuantisers = Segment(0xDB, Bytes{0x10, 1, 0} + Bytes(126, 1));
    // 0xFFF8 is 65,528. Rows of 16 lines round it up to 4,096 x 16 = 65,536, one more than 16 bits
    // hold.
    const Bytes tall = Segment(0xC0, {8, 0xFF, 0xF8, 0, 16, 3, 1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0});
    const struct {
        Bytes stream;
        JpdSize largest;
        s32 code;
    } cases[] = {
        // A scan that names one component twice.
        {kStart + Frame(0xC0, 8, colour) + Segment(0xDA, {2, 1, 0, 1, 0, 0, 63, 0}), {1920, 1080}, -213},
        // A quantiser that the engine cannot hold.
        {kStart + wideQuantisers + kGreyFrame + kGreyScan + kOneBlock, {1920, 1080}, -214},
        // 65,528 lines of 4:2:0 align to 65,536.
        {kStart + tall + Segment(0xDA, {1, 1, 0, 0, 63, 0}) + kOneBlock, {8191, 8191}, -206},
        // A row of 6,145 blocks.
        {kStart + Frame(0xC0, 49153) + kGreyScan + kOneBlock, {8191, 8191}, -215},
        // Scaled by 1/8, eight columns leave no region.
        {kStart + kGreyFrame + kGreyScan + kOneBlock, {1, 1}, -207},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        // The largest size is given when the rig is made, so every row needs its own.
        Board board;
        board.Load();
        JpdRig rig(board, 0, each.largest);
        EXPECT_EQ(rig.Parse(each.stream), JPD_RESULT_BAD_HEADER);
        EXPECT_EQ(rig.context->errorCode, each.code);
        EXPECT_EQ(rig.Decode(), JPD_STATE_NOT_STARTED);
    }

    // Eight times 8,192 does not wrap to nothing.
    Board board;
    board.Load();
    JpdRig rig(board, 0, {8192, 8192});
    EXPECT_EQ(rig.Parse(kStart + Frame(0xC2, 8) + Segment(0xDA, {1, 1, 0, 0, 0, 0}) + kOneBlock), 0);
    EXPECT_EQ(rig.Parse(kStart + Frame(0xC0, 49152) + kGreyScan + kOneBlock), 0) << "a row of 6,144 blocks";
}

TEST(JpdParser, WantsTheEndMarkerWhenTheBoardSaysSo) {
    Board board;
    // Has to be in the tree before Load, so that the driver finds it however early it reads the
    // property.
    board.chip.tree.At("velq,njpd").SetCells("EOI", {1});
    board.Load();
    JpdRig rig(board);
    // The split falls inside the end marker: 0xFF is the last byte of the first piece and 0xD9 the
    // only one of the second. The check therefore has to look across both pieces.
    EXPECT_EQ(rig.Parse(kGreyPicture, kGreyPicture.size() - 1), 0);
    // One byte after the marker is enough to refuse; the log shows the last two bytes, D9 and 7.
    EXPECT_EQ(rig.Parse(kGreyPicture + Bytes{7}), JPD_RESULT_BAD_HEADER);
    EXPECT_TRUE(board.Logged("JPEG_locate_eoi_marker: <D9 7> JPD not end with FF D9"));
}

TEST(JpdDecode, UsesTheStandardTablesWhereTheStreamHasNone) {
    Board board;
    board.Load();
    JpdRig rig(board, 1);
    ASSERT_EQ(rig.Parse(kGreyPicture), 0);
    ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
    EXPECT_THAT(rig.Decoded().blocks, testing::ElementsAre(sim::JpegDecoders::Block{1}));
    // Index 8 starts the second row when a table is stored row by row, where the standard has 12
    // for luma and 18 for chroma. In zigzag order, index 8 would hold 13 and 26, so this also
    // checks the order.
    EXPECT_EQ(rig.Decoded().quantisers[0][8], 12);
    EXPECT_EQ(rig.Decoded().quantisers[2][8], 18);
    // A single component is taken as one block per MCU, whatever its sampling says.
    ASSERT_EQ(rig.Parse(kStart + Frame(0xC0, 8, {1, 0x22, 0}) + kGreyScan + kOneBlock), 0);
    EXPECT_EQ(rig.size.width, 8);
    EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
    EXPECT_EQ(rig.output.bytes[8 * 8 * 2 - 1], sim::JpegDecoders::kOutputByte);
    // The twelfth DC symbol: a difference of 1,024.
    ASSERT_EQ(rig.Parse(kStart + kGreyFrame + kGreyScan + Bytes{0xFF, 0x00, 0x40, 0x0A, 0xFF, 0xD9}), 0);
    // 0xFF 0x00 is a stuffed 0xFF. The bits are then 111111110, the code for 11 extra bits,
    // 10000000000, which is 1,024, and 1010 for the end of the block.
    ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
    EXPECT_THAT(rig.Decoded().blocks, testing::ElementsAre(sim::JpegDecoders::Block{1024}));

    // Both chroma components on the chroma tables: the second chroma column repeats the first.
    const Bytes colour = kStart + Frame(0xC0, 8, {1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0}) +
                         Segment(0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}) + Bytes{0x5A, 0x00, 0xFF, 0xD9};
    // The data is 0x5A for luma, as before, then eight zero bits: each chroma component takes 00
    // for a zero difference and 00 for the end of its block.
    ASSERT_EQ(rig.Parse(colour), 0);
    rig.Decode();
    // The symbols lie 1 KiB into the output buffer, in rows of four bytes: column 0 is luma, 1 and
    // 2 are the chroma components. The 12 DC symbols of a column come before its 162 AC symbols.
    const u8* symbols = &rig.output.bytes[1024];
    for (u32 row = 0; row < 12 + 162; ++row) {
        EXPECT_EQ(symbols[4 * row + 2], symbols[4 * row + 1]) << row;
    }
    // Each column holds its twelve DC symbols, then its AC symbols: the standard luma AC table begins 01 02,
    // the chroma one 00 01.
    EXPECT_EQ(symbols[4 * 11], 11);
    EXPECT_EQ(symbols[4 * 11 + 1], 11);
    EXPECT_EQ(symbols[4 * 12], 0x01);
    EXPECT_EQ(symbols[4 * 13], 0x02);
    EXPECT_EQ(symbols[4 * 12 + 1], 0x00);
    EXPECT_EQ(symbols[4 * 13 + 1], 0x01);

    // Every error event fails the picture, also those that the model never raises.
    static std::vector<std::pair<u32, u32>> callbacks;
    VEMO_JPD_RegisterIsrCallback(rig.device,
                                 [](JpdDevice*, u32 state, u32 done) { callbacks.emplace_back(state, done); });
    for (const u32 error : {0x020u, 0x200u, 0x800u}) {
        ASSERT_EQ(rig.Parse(kGreyPicture), 0);
        ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
        // Drops what the decode itself reported, so that only the event raised by hand is checked.
        callbacks.clear();
        // Bit 0 is raised together with each error, and the state still has to come out as failed
        // and not as done.
        board.chip.registers.Poke(0x161800 + 0x58, 0x001 | error);
        board.chip.registers.Write(0x161800 + 0x52, 0);  // the engine raises what it holds
        board.Run(1ms);
        EXPECT_EQ(rig.State(), JPD_STATE_FAILED) << error;
        EXPECT_THAT(callbacks, testing::ElementsAre(testing::Pair(JPD_STATE_FAILED, 1))) << error;
    }
    VEMO_JPD_UnRegisterIsrCallback(rig.device);
    callbacks.clear();
    ASSERT_EQ(rig.Parse(kGreyPicture), 0);
    EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
    EXPECT_THAT(callbacks, testing::IsEmpty());
}

TEST(JpdDecode, DoesNotStartWithoutRoomOrWithItsDataInTheSecondPiece) {
    Board board;
    board.Load();
    JpdRig rig(board);
    const Bytes wide = kStart + Frame(0xC0, 1024) + kGreyScan + kOneBlock;
    // Each row lacks one thing. The 8 x 8 picture needs just 128 bytes itself, but the tables lie
    // in the same buffer, so 2,303 are too few. 1,024 x 8 pixels of two bytes need 16,384, one
    // more than the second row offers. The last two rows have enough output, but the third puts
    // the end marker in a second piece and the fourth has no data at all.
    const struct {
        const Bytes& stream;
        size_t firstPiece;
        u32 outputBytes;
    } cases[] = {{kGreyPicture, SIZE_MAX, 2303},
                 {wide, SIZE_MAX, 16383},
                 {kGreyPicture, kGreyPicture.size() - 2, 4096},
                 {kStart + kGreyFrame + kGreyScan, SIZE_MAX, 4096}};
    for (const auto& each : cases) {
        ASSERT_EQ(rig.Parse(each.stream, each.firstPiece), 0);
        // The count must not move: the refusal comes before the engine is touched.
        const u64 accesses = board.system.registerAccesses;
        EXPECT_EQ(rig.Decode(each.outputBytes), JPD_STATE_NOT_STARTED);
        EXPECT_EQ(rig.context->errorCode, -233);
        EXPECT_EQ(board.system.registerAccesses, accesses);
    }
}

TEST(JpdDecode, OutputModesReachTheRegisters) {
    constexpr u32 kBank = 0x161700;
    constexpr u32 kChip = 0x100000;
    Board board;
    board.Load();
    JpdRig rig(board);
    // Sets the mode and the ring's line count after the parse, because a parse resets the line
    // count, as shown further down.
    const auto decodeIn = [&](u32 mode) {
        const u8 lines = 16;
        EXPECT_EQ(rig.Parse(kGreyPicture), 0);
        VEMO_JPD_SetParam(rig.context, JPD_PARAM_OUTPUT_MODE, &mode);
        VEMO_JPD_SetParam(rig.context, JPD_PARAM_RING_LINES, &lines);
        EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
        u32 used = 0;
        VEMO_JPD_GetParam(rig.context, JPD_PARAM_OUTPUT_MODE_USED, &used);
        EXPECT_EQ(used, rig.frame.outputModeUsed);
        return used;
    };
    const sim::RegisterFile& registers = board.chip.registers;

    EXPECT_EQ(decodeIn(JPD_OUTPUT_ON_CHIP_RING), 3u);
    // Bit 15 turns the ring on and the low bits hold its 16 lines. The output buffer stays zero,
    // since the picture goes to memory on the chip.
    EXPECT_EQ(registers.Peek(kBank + 0x94), 0x8010u);
    EXPECT_THAT(rig.output.bytes, testing::Each(0));
    EXPECT_EQ(decodeIn(JPD_OUTPUT_DRAM_RING), 4u);
    EXPECT_FALSE(sim::BitOf(registers.Peek(kBank + 0x02), 15));
    // A parse puts the line count and the stored format back.
    const u8 lines = 16;
    VEMO_JPD_SetParam(rig.context, JPD_PARAM_RING_LINES, &lines);
    EXPECT_EQ(rig.Parse(kGreyPicture), 0);
    u32 format = 0;
    VEMO_JPD_GetParam(rig.context, JPD_PARAM_OUTPUT_FORMAT, &format);
    EXPECT_EQ(format, 1u);
    EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
    // 0x20 is 32 lines: the 16 set before the parse are gone, while the ring mode has stayed.
    EXPECT_EQ(registers.Peek(kBank + 0x94), 0x8020u);

    // A ring needs room for its lines, not for the picture: 128 blocks, each a zero difference and the end.
    Bytes blocks;
    for (u32 three = 0; three < 32; ++three) {
        // Four blocks fit into three bytes: 00 for a zero difference and 1010 for the end make
        // 001010, and four of those are 0x28, 0xA2, 0x8A. 32 rounds give the 128 blocks of a row
        // of 1,024 pixels.
        blocks = blocks + Bytes{0x28, 0xA2, 0x8A};
    }
    const u8 twoLines = 2;
    ASSERT_EQ(rig.Parse(kStart + Frame(0xC0, 1024) + kGreyScan + blocks + Bytes{0xFF, 0xD9}), 0);
    const u32 ring = JPD_OUTPUT_DRAM_RING;
    VEMO_JPD_SetParam(rig.context, JPD_PARAM_OUTPUT_MODE, &ring);
    VEMO_JPD_SetParam(rig.context, JPD_PARAM_RING_LINES, &twoLines);
    // 1,024 pixels x 2 bytes x 2 lines are 4,096 bytes, a quarter of what the whole picture takes.
    EXPECT_EQ(rig.Decode(1024 * 2 * 2), JPD_STATE_DONE);
    EXPECT_EQ(decodeIn(JPD_OUTPUT_PROTECTED), 0u);
    // These registers take addresses in units of 8 bytes, hence the divisions; bit 29 is a flag
    // above the address.
    EXPECT_EQ(registers.PeekPair(kBank + 0xB4), 1u << 29 | Raw(rig.output.bus) / 8);
    EXPECT_EQ(registers.PeekPair(kBank + 0xB0), (Raw(rig.output.bus) + 0x5000) / 8);

    // A stop with the flag marks the chip for whoever debugs it; the other stop does not.
    for (const u8 stop : {1, 2}) {
        // Clears the mark by hand, so that one left from an earlier round can't be taken for a new
        // one.
        board.chip.registers.Poke(kChip + 0x0400, 0);
        EXPECT_EQ(rig.Parse(kGreyPicture), 0);
        VEMO_JPD_SetParam(rig.context, JPD_PARAM_DEBUG_STOP, &stop);
        EXPECT_EQ(rig.Decode(), JPD_STATE_DONE);
        EXPECT_EQ(registers.Peek(kChip + 0x0400), stop == 2 ? 0x3333u : 0u);
    }
}

// The settings that the engine needs from its driver but that the model does not act on.
TEST(JpdDecode, LeavesTheEngineInItsWorkingSettings) {
    constexpr u32 kBank = 0x161700;
    constexpr u32 kChip = 0x100000;
    Board board;
    board.Load();
    JpdRig rig(board);
    const sim::RegisterFile& registers = board.chip.registers;
    const Bytes progressive = kStart + Frame(0xC2, 8) + Segment(0xDA, {1, 1, 0, 0, 0, 0}) + kOneBlock;
    // Each row gives the value after a baseline and after a progressive picture; the mask leaves
    // out bits that aren't being checked.
    const struct {
        u32 address;
        u32 mask;
        u32 baseline;
        u32 progressive;
    } settings[] = {
        {kBank + 0x02, 0x0400, 0x0400, 0x0400},           // group table out of reset
        {kBank + 0x04, 0xFFFF, 0x1702, 0x3102},           // setting 2, and for fed words
        {kBank + 0x1A, 0xFFFF, 0xFF, 0xFF},               // every clock gated when idle
        {kBank + 0x50, 0xFFFF, 0x10 << 5 | 0x1F, 0x21F},  // read lengths, memory unit 0
        {kBank + 0x56, 0xFFFF, 0xF400, 0xF400},           // event mask
        {kBank + 0x90, 0xFFFF, 0x02FB, 0x02FA},           // first spare, bit 0 off for fed words
        {kBank + 0xDA, 0xFFFF, 0x0200, 0x0200},           // CRC over reads
        {kBank + 0xE8, 0x0003, 0x03, 0x03},               // arbiter out of reset
        {kChip + 0x1286, 0x0080, 0, 0},                   // requests of either memory unit let through
        {kChip + 0x0686, 0x0080, 0, 0},
        {kChip + 0x06F4, 0x0080, 0x80, 0x80},  // a memory unit is selected
    };
    for (const bool isProgressive : {false, true}) {
        SCOPED_TRACE(isProgressive);
        ASSERT_EQ(rig.Parse(isProgressive ? progressive : kGreyPicture), 0);
        if (isProgressive) {
            // The parse has already decoded a progressive picture into the internal buffer.
            // Replacing the stream with zeros shows that the decode no longer reads it.
            rig.SetInput(Bytes(256));
        }
        ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
        for (const auto& each : settings) {
            EXPECT_EQ(registers.Peek(each.address) & each.mask, isProgressive ? each.progressive : each.baseline)
                << std::hex << each.address;
        }
        // The group table at the start of the table area, the symbols 1 KiB in, the quantisers 2 KiB in.
        if (!isProgressive) {
            // The whole stream lies in the first half, and the second is as large.
            const u32 input = static_cast<u32>(rig.frame.input.firstAddress);
            // Rounds the size up to a multiple of 16: the 28 bytes of kGreyPicture take 32. The
            // end registers hold the last byte of each half, hence the 1 taken off below.
            const u32 half = (rig.frame.input.firstSize + 15) / 16 * 16;
            EXPECT_EQ(registers.PeekPair(kBank + 0x28), input + half - 1);
            EXPECT_EQ(registers.PeekPair(kBank + 0x30), input + 2 * half - 1);
            EXPECT_EQ(registers.PeekPair(kBank + 0x44), Raw(rig.output.bus));
            EXPECT_EQ(registers.PeekPair(kBank + 0x40), Raw(rig.output.bus) + 1024);
        }
        EXPECT_EQ(registers.PeekPair(kBank + 0x48), Raw(rig.output.bus) + 2048);
    }

    // A reset takes the events of the last picture and its ring output with it.
    const u32 mode = JPD_OUTPUT_DRAM_RING;
    ASSERT_EQ(rig.Parse(kGreyPicture), 0);
    VEMO_JPD_SetParam(rig.context, JPD_PARAM_OUTPUT_MODE, &mode);
    ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
    // Leaves an event standing, so that the reset has something to clear.
    board.chip.registers.Poke(kBank + 0x58, 0x001);
    EXPECT_EQ(VEMO_JPD_ResetDev(rig.device), 0);
    EXPECT_EQ(registers.Peek(kBank + 0x58), 0u);
    EXPECT_EQ(registers.Peek(kBank + 0x94) & 0x8000, 0u);
    EXPECT_EQ(registers.Peek(kBank + 0x00), 0x10u);
}

TEST(JpdAids, ReadingTheTablesBackGivesUpOnASilentEngine) {
    constexpr u32 kBank = 0x161700;
    Board board;
    board.Load();
    sim::RegisterFile& registers = board.chip.registers;
    registers.Poke(kBank + 0x80, 0x1234);
    // The hook zeroes 0x80 when the read writes to 0x10. The 0x1234 found afterwards can then only
    // come from the driver, which has to put the saved value back even when it gives up.
    registers.OnWrite(kBank + 0x10, [&](const auto&) { registers.Poke(kBank + 0x80, 0); });

    EXPECT_FALSE(jpd::KDrv_NJPD_TableRead({.bank = kBank}));
    EXPECT_EQ(registers.Peek(kBank + 0x80), 0x1234u);
    EXPECT_TRUE(sim::BitOf(registers.Peek(kBank + 0x04), 1)) << "the engine has its tables back";
}

TEST(JpdAids, TracesTheResetOfEitherEngine) {
    Board board;
    board.Load();
    JpdRig rig(board, 1);
    jpd::KDrv_NJPD_SetDbgLevel(jpd::kTraceRegisters);
    VEMO_JPD_ResetDev(rig.device);
    // The level isn't tied to a device, so it's set back once the reset is traced.
    jpd::KDrv_NJPD_SetDbgLevel(0);
    EXPECT_TRUE(board.Logged("set BK_NJPD2_MARB_RESET to 0x03\n"));
    EXPECT_TRUE(board.Logged("Get BK_NJPD_GLOBAL_SETTING02 : 0x1702\n"));
    EXPECT_TRUE(board.Logged("HAL_NJPD_Rst : end!!\n"));
}

// A device asks for 432 MHz and takes the slowest of the clock's first two parents that reaches it, or else the
// faster of the two.
TEST(JpdLifecycle, TheDeviceClockTakesTheSlowestParentThatReachesOrElseTheFastest) {
    struct Case {
        std::vector<std::string> parents;
        u32 rate;
    };
    // With a target of 432 MHz, the first row has no parent that reaches it and takes 384, the
    // faster; in the second both do and 432 is the slower. The last row lists 432 third, where it
    // isn't considered, so 320 wins.
    const Case cases[] = {
        {{"clk_320m", "clk_384m"}, 384'000'000},
        {{"clk_480m", "clk_432m"}, 432'000'000},
        {{"clk_288m", "clk_480m"}, 480'000'000},
        {{"clk_240m", "clk_320m", "clk_432m"}, 320'000'000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.parents.front() + ", " + row.parents[1]);
        Board board;
        std::vector<u32> phandles;
        for (const std::string& parent : row.parents) {
            phandles.push_back(
                std::ranges::find(board.chip.tree.nodes, parent, &sim::TreeNode::name)->Cells("phandle")[0]);
        }
        // Replaces the parents before Load, so the driver never sees the board's usual ones. A
        // parent is named by the phandle of its node.
        std::ranges::find(board.chip.tree.nodes, "clk_jpd", &sim::TreeNode::name)->SetCells("clocks", phandles);
        board.Load();
        VEMO_JPD_Init();
        JpdDevice* device;
        ASSERT_EQ(VEMO_JPD_CreateDevice(0, &device), 0);
        EXPECT_EQ(board.chip.clocks.At("clk_jpd").Rate(), row.rate);
        VEMO_JPD_DestroyDevice(device);
    }
}

TEST(JpdLifecycle, KeepsItsLimits) {
    Board board;
    board.Load();
    JpdDevice* device;
    EXPECT_EQ(VEMO_JPD_CreateDevice(0, &device), JPD_RESULT_NOT_INITIALISED);
    VEMO_JPD_Init();
    EXPECT_EQ(board.chip.clocks.At("clk_jpd").Rate(), 432'000'000u);
    ASSERT_EQ(VEMO_JPD_CreateDevice(0, &device), 0) << "there is no allocator yet, which is allowed";
    EXPECT_EQ(board.chip.clocks.At("clk_jpd").Rate(), 432'000'000u) << "the parent that reaches the request";
    // Device 0 exists already and 2 is beyond the last engine, so neither can be created.
    for (const u32 id : {0, 2}) {
        JpdDevice* refused;
        EXPECT_EQ(VEMO_JPD_CreateDevice(id, &refused), JPD_RESULT_FAILED);
    }

    // There are 16 slots, so the last of the 17 attempts fails. Slot 5 is later the only free one
    // and must be handed out again.
    JpdContext* contexts[17];
    for (u32 index = 0; index < 17; ++index) {
        EXPECT_EQ(VEMO_JPD_CreateInstance(device, &contexts[index]), index < 16 ? 0 : JPD_RESULT_NO_FREE_SLOT);
    }
    VEMO_JPD_DestroyInstance(contexts[5]);
    VEMO_JPD_CreateInstance(device, &contexts[5]);
    EXPECT_EQ(contexts[5]->slot, 5);
    EXPECT_EQ(VEMO_JPD_SetParam(contexts[0], 2, "data"), JPD_RESULT_UNSUPPORTED);
    EXPECT_EQ(VEMO_JPD_SetParam(nullptr, JPD_PARAM_RING_LINES, "data"), JPD_RESULT_NULL_ARGUMENT);
    // contexts[0] is used again below, so a refused creation must not overwrite it.
    EXPECT_EQ(VEMO_JPD_CreateInstance(nullptr, &contexts[0]), JPD_RESULT_FAILED);
    // The two limits are kept apart: each is read back after both are set, with numbers that
    // differ.
    const JpdSize baseline{100, 50}, progressive{200, 60};
    VEMO_JPD_SetParam(contexts[0], JPD_PARAM_MAX_BASELINE_SIZE, &baseline);
    VEMO_JPD_SetParam(contexts[0], JPD_PARAM_MAX_PROGRESSIVE_SIZE, &progressive);
    JpdSize largest;
    VEMO_JPD_GetParam(contexts[0], JPD_PARAM_MAX_PROGRESSIVE_SIZE, &largest);
    EXPECT_EQ(largest.width, 200);
    VEMO_JPD_GetParam(contexts[0], JPD_PARAM_MAX_BASELINE_SIZE, &largest);
    EXPECT_EQ(largest.height, 50);

    // A set with any callback missing is refused, the one that is never called too.
    using Clear = void (*)(JpdMemAllocatorCallbacks&);
    // Each function removes one callback from a fresh copy of the good set, so a refusal can come
    // only from that callback.
    const Clear clears[] = {
        [](JpdMemAllocatorCallbacks& set) { set.allocate = nullptr; },
        [](JpdMemAllocatorCallbacks& set) { set.free = nullptr; },
        [](JpdMemAllocatorCallbacks& set) { set.map = nullptr; },
        [](JpdMemAllocatorCallbacks& set) { set.unmap = nullptr; },
        [](JpdMemAllocatorCallbacks& set) { set.flush = nullptr; },
    };
    for (const Clear clear : clears) {
        JpdMemAllocatorCallbacks allocator = kJpdAllocator;
        clear(allocator);
        EXPECT_EQ(VEMO_JPD_SetParam(nullptr, JPD_PARAM_ALLOCATOR, &allocator), JPD_RESULT_FAILED);
    }
    EXPECT_EQ(VEMO_JPD_SetParam(nullptr, JPD_PARAM_ALLOCATOR, &kJpdAllocator), JPD_RESULT_OK);

    for (const u8 level : {5, 4, 3}) {
        contexts[0]->JPD_DbgLevel = level;
        EXPECT_EQ(VEMO_JPD_SetDebugLvl(contexts[0]), level <= 4 ? JPD_RESULT_OK : JPD_RESULT_UNSUPPORTED);
    }
    // The unload takes the device and its instances.
}

TEST(JpdLifecycle, RefusesNullHandles) {
    Board board;
    board.Load();
    JpdRig rig(board);
    const u32 value = 0;
    const s32 results[] = {
        VEMO_JPD_DestroyDevice(nullptr),
        VEMO_JPD_UnRegisterIsrCallback(nullptr),
        VEMO_JPD_RegisterIsrCallback(nullptr, nullptr),
        VEMO_JPD_ResetDev(nullptr),
        VEMO_JPD_SetParam(nullptr, JPD_PARAM_OUTPUT_MODE, &value),
        VEMO_JPD_SetParam(nullptr, JPD_PARAM_RING_LINES, &value),
        VEMO_JPD_SetParam(nullptr, JPD_PARAM_DEBUG_STOP, &value),
        VEMO_JPD_SetParam(rig.context, JPD_PARAM_OUTPUT_MODE, nullptr),
        VEMO_JPD_GetParam(rig.context, JPD_PARAM_OUTPUT_SIZE, nullptr),
        VEMO_JPD_ExtractJpgInfo(rig.context, nullptr, &rig.size),
        VEMO_JPD_StartDecodeOneFrame(rig.context, nullptr),
        VEMO_JPD_CheckDecodeStatus(nullptr, nullptr),
        VEMO_JPD_SetDebugLvl(nullptr),
    };
    EXPECT_THAT(results, testing::Each(JPD_RESULT_NULL_ARGUMENT));

    // A piece without an address is refused before anything is read.
    rig.SetInput(kGreyPicture);
    // Only the second piece loses its address, and that is enough. The result is a bad header, not
    // the null-argument code of the calls above.
    rig.frame.input.second = nullptr;
    EXPECT_EQ(rig.Parse(), JPD_RESULT_BAD_HEADER);
}

TEST(JpdLifecycle, WithoutAnAllocatorHasNoInternalBuffer) {
    Board board;
    board.Load();
    VEMO_JPD_Init();
    JpdDevice* device;
    JpdContext* context;
    ASSERT_EQ(VEMO_JPD_CreateDevice(0, &device), 0);
    ASSERT_EQ(VEMO_JPD_CreateInstance(device, &context), 0);
    EXPECT_TRUE(board.Logged("alloc cma fail"));
    const JpdSize largest{1920, 1080};
    VEMO_JPD_SetParam(context, JPD_PARAM_MAX_BASELINE_SIZE, &largest);
    VEMO_JPD_SetParam(context, JPD_PARAM_MAX_PROGRESSIVE_SIZE, &largest);

    // Passes the whole stream as the first piece and the same address with size 0 as the second,
    // since a null address would be refused.
    const auto parse = [&](const Bytes& stream) {
        const sim::Memory::Buffer first = board.Allocate(static_cast<u32>(stream.size()));
        std::ranges::copy(stream, first.data());
        const JpdInputBuffer input{first.data(), Raw(first.bus), first.size(), first.data(), Raw(first.bus), 0};
        JpdSize size;
        return VEMO_JPD_ExtractJpgInfo(context, &input, &size);
    };
    // The APP1 segment has nowhere to go, so it is passed over, markers and all.
    EXPECT_EQ(parse(kStart + Segment(0xE1, {0xFF, 0xCC, 0xFF, 0xD9}) + kGreyFrame + kGreyScan + kOneBlock), 0);
    EXPECT_EQ(parse(kStart + Frame(0xC2, 8) + Segment(0xDA, {1, 1, 0, 0, 0, 0}) + kOneBlock), JPD_RESULT_BAD_HEADER);
    EXPECT_EQ(context->errorCode, -233);

    // Nor is there room for the tables of an on-chip ring.
    const u32 mode = JPD_OUTPUT_ON_CHIP_RING;
    JpdFrameParam frame{};
    const sim::Memory::Buffer output = board.Allocate(4096);
    frame.output = {.planes = {Raw(output.bus)}, .size = output.size()};
    const sim::Memory::Buffer input = board.Allocate(static_cast<u32>(kGreyPicture.size()));
    std::ranges::copy(kGreyPicture, input.data());
    frame.input = {input.data(), Raw(input.bus), input.size(), input.data(), Raw(input.bus), 0};
    ASSERT_EQ(parse(kGreyPicture), 0);
    VEMO_JPD_SetParam(context, JPD_PARAM_OUTPUT_MODE, &mode);
    // The start itself returns 0; the refusal shows up only in the status and in errorCode, so a
    // caller who checks just this result misses it.
    EXPECT_EQ(VEMO_JPD_StartDecodeOneFrame(context, &frame), 0);
    u32 state;
    EXPECT_EQ(VEMO_JPD_CheckDecodeStatus(context, &state), JPD_RESULT_FAILED);
    EXPECT_EQ(state, JPD_STATE_NOT_STARTED);
    EXPECT_EQ(context->errorCode, -233);

    VEMO_JPD_DestroyInstance(context);
    // Empties the log, so that the line expected next can come only from destroying the device.
    board.TakeLog();
    EXPECT_EQ(VEMO_JPD_DestroyDevice(device), 0);
    EXPECT_TRUE(board.Logged("allocate_KMA_free pDevBuf->phys_addr invalid\n")) << "a buffer that it never had";
}

TEST(JpdLifecycle, SurvivesEveryFailedAllocation) {
    ForEachFailedAllocation([](Board& board) {
        board.Load();
        JpdRig rig(board);
        const u32 mode = JPD_OUTPUT_ON_CHIP_RING;
        rig.Parse(kStart + Segment(0xE1, {0xFF, 0xCC}) + kGreyFrame + kGreyScan + kOneBlock);
        rig.Decode();
        VEMO_JPD_SetParam(rig.context, JPD_PARAM_OUTPUT_MODE, &mode);
        // The other results are unchecked, because any step may meet the failed allocation. A
        // decode that isn't done is accepted only when an allocation really failed.
        EXPECT_TRUE(rig.Decode() == JPD_STATE_DONE || board.system.allocations.HasFailed());
    });
}

// Any user may read the history; only one who may see bus addresses reads the output buffer's.
TEST(JpdNodes, TheOutputBufferIsShownOnlyToAReaderWhoMaySeeBusAddresses) {
    Board board;
    board.Load();
    JpdRig rig(board);
    rig.Parse(kGreyPicture);
    ASSERT_EQ(rig.Decode(), JPD_STATE_DONE);
    EXPECT_THAT(ReadNode("/proc/jpd/histdec_param"), testing::ContainsRegex("phyOutputBufAddr\\[0\\]=0x[1-9a-f]"));
    board.system.unprivilegedReader = true;
    EXPECT_THAT(ReadNode("/proc/jpd/histdec_param"), HasSubstr("phyOutputBufAddr[0]=0x0\n"));
}

TEST(JpdNodes, ShowAnInstanceAndSetTheClock) {
    Board board;
    board.Load();
    {
        // The rig has to end before the check that /proc/jpd is gone, which is why it has its own
        // scope.
        JpdRig rig(board);
        rig.Parse(kGreyPicture);
        EXPECT_THAT(ReadNode("/proc/jpd/histdec_param"), HasSubstr("OriWidth        = 8,        OriHeight = 8\n"));
        WriteNode("/proc/jpd/ctx_info", "0 16\n");
        EXPECT_EQ(ReadNode("/proc/jpd/ctx_info"), "JPD Dev0-Ctx16 is Invalid Instance\n");
        // Only the first 11 bytes are read.
        WriteNode("/proc/jpd/ctx_info", "0 0000000016\n");
        // The 11 bytes are the 0, the space and 000000001, which reads as instance 1.
        EXPECT_EQ(ReadNode("/proc/jpd/ctx_info"), "JPD Dev0-Ctx1 is Invalid Instance\n");
        WriteNode("/proc/jpd/ctx_info", "0 -1\n");
        EXPECT_THAT(ReadNode("/proc/jpd/ctx_info"), HasSubstr("Please Specify Dev and Ctx"));
        EXPECT_EQ(ReadNode("/proc/jpd/dev_info"), "NULL\n") << "one line for each device";
    }
    EXPECT_FALSE(NodeExists("/proc/jpd"));

    WriteNode("/sys/class/velq/jpd/jpdclk", "1 clk=288000000\n");
    EXPECT_TRUE(board.Logged("echo [id] [clk=xxx] >jpdclk"));
    WriteNode("/sys/class/velq/jpd/jpdclk", "0 clk=320000000\n");
    EXPECT_EQ(board.chip.clocks.At("clk_jpd").Rate(), 320'000'000u);
    // Neither a rate of zero nor another key may change the clock, which keeps the 320 MHz set
    // before.
    for (const char* ignored : {"0 clk=0\n", "0 rate=288000000\n"}) {
        WriteNode("/sys/class/velq/jpd/jpdclk", ignored);
        EXPECT_EQ(board.chip.clocks.At("clk_jpd").Rate(), 320'000'000u) << ignored;
    }
}

}  // namespace
}  // namespace vemo::test
