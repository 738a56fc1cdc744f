/*
 * Drives the graphics driver through its public calls and checks copies, stretches, fills,
 * trapezoids, palette loads and clears on a simulated engine. Setters such as KApi_GFX_SetMirror
 * record state that later commands pick up, so a test sets buffers, window and modes first and
 * then launches with Blit or Fill. Results are read as bytes in a Canvas or as registers:
 * engine.commands holds what launched commands ran with, while engine.Register gives the present
 * value. State lasts from one command to the next within a test, so many steps depend on those
 * before them.
 */
#include <gtest/gtest.h>

#include "tests/ge/ge_rig.h"

namespace vemo::test {
namespace {

struct GeBlit : testing::Test, GeRig {
    // A fatal failure here keeps the test body from running, so no test goes on with an engine
    // that did not start.
    void SetUp() override { ASSERT_EQ(Start(), GFX_SUCCESS); }

    // Numbers the pixels before the canvas becomes the source, and hands the canvas back so that a
    // test can compare the result with what was read.
    Canvas ReadFrom(u32 width, u32 height) {
        const Canvas canvas = NewCanvas(width, height);
        canvas.Number();
        KApi_GFX_SetSrcBufferInfo(&canvas.info, 0);
        return canvas;
    }
};

TEST_F(GeBlit, OverlappingCopiesInEveryDirectionEqualMemmove) {
    const Canvas canvas = DrawOn(16, 16);
    KApi_GFX_SetSrcBufferInfo(&canvas.info, 0);
    // The window cuts the copies that go right.
    Clip(12, 15);
    // The source corner is 4, 4, so these targets go left, right, up and down, and the pair 4, 4
    // copies the rectangle onto itself.
    for (const u16 x : {2, 4, 7}) {
        for (const u16 y : {1, 4, 5}) {
            // The copy before this one changed the buffer, which is also the source, so the
            // numbers are written anew for each target.
            canvas.Number();
            const std::vector<u8> before = canvas.Bytes();
            std::vector<u8> expected = before;
            // A canvas row is 16 pixels of 4 bytes, hence 64. The window ends at column 12, so a
            // copy to x keeps 13 - x columns: 6 of the 8 at x = 7, all 8 at 2 and 4. Reading from
            // the untouched bytes keeps rows already written in the expected ones from being read
            // again.
            for (u32 row = 0; row < 7; ++row) {
                std::memmove(&expected[(y + row) * 64 + x * 4], &before[(4 + row) * 64 + 4 * 4],
                             4 * std::min(8, 13 - x));
            }
            ASSERT_EQ(Blit({4, 4, 8, 7}, {x, y, 8, 7}), GFX_SUCCESS);
            EXPECT_EQ(canvas.Bytes(), expected) << "to " << x << ", " << y;
        }
    }
    // A mirrored copy in the same buffer is never taken as an overlapping one: only its mirror reverses it.
    KApi_GFX_SetMirror(true, false);
    ASSERT_EQ(Blit({4, 4, 8, 7}, {7, 4, 8, 7}), GFX_SUCCESS);
    // 0x40 is there in a plain copy as well, so 0x80 is the part that the mirror adds.
    EXPECT_EQ(engine.commands.back()[96], 0x40u | 0x80u);
}

TEST_F(GeBlit, TwoMirrorsAreTheIdentity) {
    for (const auto& [x, y] : {std::pair{true, false}, {false, true}, {true, true}}) {
        const Canvas original = ReadFrom(6, 5);
        const Canvas mirrored = DrawOn(6, 5);
        KApi_GFX_SetMirror(x, y);
        // The turn before left a destination mirror on; kept, it would act on this first copy too.
        KApi_GFX_SetDstMirror(false, false);
        // A mirrored source rectangle is named by its far corner. Across 6 columns x is 5 and
        // reading goes down to 0; across 5 rows y is 4.
        ASSERT_EQ(Blit({u16(x ? 5 : 0), u16(y ? 4 : 0), 6, 5}, {0, 0, 6, 5}), GFX_SUCCESS);
        EXPECT_EQ(mirrored.At(0, 0), original.At(x ? 5 : 0, y ? 4 : 0));

        const Canvas back = DrawOn(6, 5);
        KApi_GFX_SetSrcBufferInfo(&mirrored.info, 0);
        KApi_GFX_SetMirror(false, false);
        KApi_GFX_SetDstMirror(x, y);
        // A destination mirror leaves both rectangles named by their near corner, unlike the
        // source mirror above.
        ASSERT_EQ(Blit({0, 0, 6, 5}, {0, 0, 6, 5}), GFX_SUCCESS);
        EXPECT_EQ(back.Bytes(), original.Bytes());
    }
}

// A fill sets both halves of the format register to the destination's format. The blit after it
// must bring the source format back although no setter was called in between.
TEST_F(GeBlit, AFillBetweenTwoBlitsDoesNotDisturbTheSecond) {
    Canvas source = NewCanvas(4, 4);
    source.info.format = GFX_FORMAT_ALTERNATE4444;
    KApi_GFX_SetSrcBufferInfo(&source.info, 0);
    DrawOn(4, 4);
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    Fill({0, 0, 4, 4});
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    ASSERT_EQ(engine.commands.size(), 3u);
    // The low byte of register 52 is the source's code and the high byte the destination's: 0x13
    // for ALTERNATE4444, 0x0F for ARGB8888.
    EXPECT_EQ(Seen({52}, 0), Values{0x0F13});
    EXPECT_EQ(Seen({52}, 1), Values{0x0F0F});
    EXPECT_EQ(engine.commands[2][52], engine.commands[0][52]);
    EXPECT_EQ(engine.commands[2][1], engine.commands[0][1]);

    // Dither stays on between formats, and goes off between equal ones.
    KApi_GFX_SetDither(true);
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    // Bit 1 of register 0 is the dither switch, here for a copy from ALTERNATE4444 to ARGB8888.
    EXPECT_EQ(Seen({0})[0] & 2, 2u);
    const Canvas same = DrawOn(4, 4);
    KApi_GFX_SetSrcBufferInfo(&same.info, 0);
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    EXPECT_EQ(Seen({0})[0] & 2, 0u);
    // The two kinds of ARGB1555 count as one format.
    KApi_GFX_SetDither(true);
    Canvas output = DrawOn(4, 4);
    output.info.format = GFX_FORMAT_ARGB1555_OUTPUT;
    // DrawOn made the canvas the destination with its first format, so the changed record has to
    // be given again.
    KApi_GFX_SetDstBufferInfo(&output.info, 0);
    Canvas input = NewCanvas(4, 4);
    input.info.format = GFX_FORMAT_ARGB1555;
    KApi_GFX_SetSrcBufferInfo(&input.info, 0);
    ASSERT_EQ(Blit({0, 0, 4, 4}, {0, 0, 4, 4}), GFX_SUCCESS);
    // The codes still differ, 0x09 for the source and 0x0C for the destination, so equal codes
    // cannot be the test for switching dither off.
    EXPECT_EQ(Seen({52}), Values{0x0C09});
    EXPECT_EQ(Seen({0})[0] & 2, 0u);
}

// A fill tries a format as destination alone, and a blit onto ARGB8888 tries it as source alone,
// so the two uses are judged apart.
TEST_F(GeBlit, EachFormatHasItsCodeAndItsUses) {
    // Interface format, hardware code, and whether it can be read and drawn on.
    struct Case {
        u32 format, code;
        bool source, destination;
    };
    // Where a format has no use at all, its code is given as 0 and is not compared. The code
    // differs from the interface number at 17, which becomes 19, and at 30 and 31, which change
    // places. Formats 0 to 2 can be read but not drawn on, and 12 the other way round.
    const Case cases[] = {
        {0, 0, true, false},   {1, 1, true, false},   {2, 2, true, false},   {3, 0, false, false},
        {4, 4, true, true},    {5, 0, false, false},  {6, 6, true, true},    {7, 7, true, true},
        {8, 8, true, true},    {9, 9, true, true},    {10, 10, true, true},  {11, 0, false, false},
        {12, 12, false, true}, {13, 0, false, false}, {14, 14, true, true},  {15, 15, true, true},
        {16, 16, true, true},  {17, 19, true, true},  {18, 0, false, false}, {19, 0, false, false},
        {20, 0, false, false}, {28, 0, false, false}, {29, 29, true, true},  {30, 31, true, true},
        {31, 30, true, true},
    };
    Canvas canvas = DrawOn(4, 4);
    Canvas source = NewCanvas(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        canvas.info.format = c.format;
        KApi_GFX_SetDstBufferInfo(&canvas.info, 0);
        ASSERT_EQ(Fill({0, 0, 1, 1}), c.destination ? GFX_SUCCESS : GFX_FAIL);
        if (c.destination) {
            EXPECT_EQ(engine.Register(52) >> 8 & 0x1F, c.code);
        }
        // Without a drawable format here, a refused destination would fail the blit too and hide
        // what the source format does.
        canvas.info.format = GFX_FORMAT_ARGB8888;
        KApi_GFX_SetDstBufferInfo(&canvas.info, 0);
        source.info.format = c.format;
        KApi_GFX_SetSrcBufferInfo(&source.info, 0);
        ASSERT_EQ(Blit({0, 0, 1, 1}, {0, 0, 1, 1}), c.source ? GFX_SUCCESS : GFX_FAIL);
        if (c.source) {
            EXPECT_EQ(engine.Register(52) & 0x1F, c.code);
        }
    }
}

TEST_F(GeBlit, BuffersAreAddressedWithinTheirMemoryUnit) {
    // The third unit is reached with a flag of its own, the second with the top bit.
    for (const auto& [address, values] : {std::pair{0x00001000u, Values{0, 0x1000, 0}},
                                          {0x80001000u, Values{0, 0x1000, 0x8000}},
                                          {0xC0001000u, Values{0x4000, 0x1000, 0}}}) {
        const GfxBuffer buffer{address, 0, 4, 4, 16, GFX_FORMAT_ARGB8888};
        KApi_GFX_SetDstBufferInfo(&buffer, 0);
        // An empty fill launches no command but still writes the recorded state to the registers,
        // so these addresses need no memory behind them.
        Fill({});
        // Bit 14 of register 31 flags the third unit, and registers 38 and 39 hold the address
        // halves. 0x80001000 keeps its top bit as 0x8000 in register 39; 0xC0001000 loses both top
        // bits there and leaves 0.
        EXPECT_EQ((Values{engine.Register(31) & 0x4000, engine.Register(38), engine.Register(39)}), values)
            << std::hex << address;
    }
}

TEST_F(GeBlit, ARefusedBufferFailsEveryCommandThatNeedsIt) {
    const Canvas source = ReadFrom(4, 4);
    const Canvas canvas = DrawOn(4, 4);
    const auto blit = [] { return Blit({0, 0, 4, 4}, {0, 0, 4, 4}); };
    const u32 address = canvas.info.addressLow;
    // In order: an address off the four-byte pixel boundary, an odd pitch for two-byte pixels, a
    // pitch beyond 16 bits whose low half alone would fit, a format that cannot be drawn on, a
    // format number above 31, and a good record with a flag that is refused.
    const std::pair<GfxBuffer, u32> refused[] = {
        {{address + 2, 0, 4, 4, 16, GFX_FORMAT_ARGB8888}, 0},
        {{address, 0, 4, 4, 15, GFX_FORMAT_RGB565}, 0},
        {{address, 0, 4, 4, 0x10010, GFX_FORMAT_ARGB8888}, 0},
        {{address, 0, 4, 4, 16, GFX_FORMAT_INDEX4}, 0},
        {{address, 0, 4, 4, 16, 32}, 0},
        {canvas.info, GFX_BUFFER_TILED},
    };
    for (const auto& [buffer, flags] : refused) {
        KApi_GFX_SetDstBufferInfo(&buffer, flags);
        EXPECT_EQ(Fill({0, 0, 4, 4}), GFX_FAIL);
        // Clearing borrows the destination, and must not make it good.
        EXPECT_EQ(KApi_GFX_ClearFrameBuffer(address, 0, 0, 0), GFX_SUCCESS);
        EXPECT_EQ(blit(), GFX_FAIL);
    }
    // The clears in the loop were given no bytes to set, so they succeed without launching a
    // command.
    EXPECT_TRUE(engine.commands.empty());

    KApi_GFX_SetDstBufferInfo(&canvas.info, 0);
    KApi_GFX_SetSrcBufferInfo(&refused[0].first, 0);
    EXPECT_EQ(blit(), GFX_FAIL);
    EXPECT_EQ(Fill({0, 0, 4, 4}), GFX_SUCCESS);
    // The fill needs no source, so it works meanwhile, but it does not lift the refusal. A good
    // source record does.
    EXPECT_EQ(blit(), GFX_FAIL);
    KApi_GFX_SetSrcBufferInfo(&source.info, 0);
    EXPECT_EQ(blit(), GFX_SUCCESS);
    EXPECT_EQ(canvas.Bytes(), source.Bytes());
}

TEST_F(GeBlit, StretchesGetTheirRatioPhaseAndPixelMode) {
    // For the stretch by one, which copies.
    const Canvas wide = DrawOn(64, 8);
    KApi_GFX_SetSrcBufferInfo(&wide.info, 0);
    Clip(4095, 4095);
    struct Case {
        u16 from;
        u16 to;
        u32 ratioLow;
        u32 phaseAndRatioHigh;
        u32 modeBits;
    };
    // A ratio is the source width over the destination width in units of 0x1000, so 3000 to 2000
    // gives 0x1800. Register 100 takes the low 16 bits and bit 15 of register 94 the next one:
    // 2000 to 100 is 0x14000, split into 0x4000 and 0x8000. 3200 to 100 would be 0x20000, one more
    // than 17 bits hold, and is written as 0x1FFFF.
    for (const Case& each : {Case{3840, 1280, 0x3000, 0x0000, 0x4000},
                             {3000, 2000, 0x1800, 0x0400, 0x4000},
                             {100, 200, 0x0800, 0x1C00, 0xC000},
                             {2000, 100, 0x4000, 0x8800, 0x4000},
                             {3200, 100, 0xFFFF, 0x8800, 0x4000},
                             {64, 64, 0x1000, 0x0000, 0x6000}}) {
        SCOPED_TRACE(each.from);
        ASSERT_EQ(Blit({0, 0, each.from, 8}, {0, 0, each.to, 8}, GFX_BLIT_STRETCH), GFX_SUCCESS);
        // The phase in register 94 is half of what the ratio has above 0x1000: 0x400 for 0x1800,
        // and minus 0x400 for 0x800, which reads 0x1C00 in 13 bits. Bit 15 of register 0 comes
        // with the enlarged width and bit 13 with the unchanged one. The height stays 8, hence
        // 0x1000 and 0 in registers 101 and 95.
        EXPECT_EQ(Seen({96, 100, 94, 101, 95, 110, 106, 0, 1}),
                  (Values{0x8040, each.ratioLow, each.phaseAndRatioHigh, 0x1000, 0, each.from, each.to - 1u,
                          each.modeBits | 1, 0x4011}));
        // The enlarging command ran with bit 15 set, but the live register must have dropped it
        // again afterwards.
        EXPECT_EQ(engine.Register(0) & 0x8000, 0u);
    }

    const GfxDrawRect draw{{0, 0, 8, 8}, {.width0 = 4, .width1 = 4}};
    // Phases first, then ratios. The caller's values are used as they stand: 0x12345 is split into
    // 0x2345 and the top bit of register 94, beside the phase of 1. No stretch flag is needed with
    // such a record.
    const GfxScale scale{1, 2, 0x12345, 0x2000};
    KApi_GFX_SetNearestMode(true);
    ASSERT_EQ(KApi_GFX_BitBltEx(&draw, 0, &scale), GFX_SUCCESS);
    EXPECT_EQ(Seen({96, 94, 95, 100, 101}), (Values{0xC040, 0x8001, 2, 0x2345, 0x2000}));
    // A record without both phases is not the caller's, and nothing then stretches.
    const GfxScale noPhaseX{0, 2, 0x2000, 0x2000};
    EXPECT_EQ(KApi_GFX_BitBltEx(&draw, 0, &noPhaseX), GFX_FAIL);
    // An enlarged height alone also needs one pixel at a time.
    ASSERT_EQ(Blit({0, 0, 64, 8}, {0, 0, 64, 16}, GFX_BLIT_STRETCH), GFX_SUCCESS);
    EXPECT_EQ(Seen({101, 95, 0}), (Values{0x0800, 0x1C00, 0xC001}));
    // Nearest sampling is a way of stretching, and nothing without it.
    const Canvas canvas = DrawOn(4, 4);
    KApi_GFX_SetSrcBufferInfo(&canvas.info, 0);
    ASSERT_EQ(Blit({0, 0, 4, 4}, {0, 0, 4, 4}), GFX_SUCCESS);
    // Nearest mode is still on from above, yet neither the stretch bit nor the nearest bit of
    // 0xC040 appears.
    EXPECT_EQ(Seen({96}), Values{0x40});
}

TEST_F(GeBlit, AStretchBetweenRectanglesOfOneSizeCopies) {
    for (const bool nearest : {false, true}) {
        const Canvas source = ReadFrom(8, 6);
        const Canvas copy = DrawOn(8, 6);
        KApi_GFX_SetNearestMode(nearest);
        ASSERT_EQ(Blit({0, 0, 8, 6}, {0, 0, 8, 6}, GFX_BLIT_STRETCH), GFX_SUCCESS);
        EXPECT_EQ(copy.Bytes(), source.Bytes()) << nearest;
    }
}

// What the model does where it differs from the engine, as vemo/gfx.h and the README tell a program.
TEST_F(GeBlit, OnTheModelAFillWritesItsColoursLowBytesAndNoKeySparesAPixel) {
    // NewCanvas reserves four bytes a pixel, 32 in all. With two-byte pixels and a pitch of 8 the
    // fill covers the first 16, and the comparison also shows that the other 16 stay zero.
    Canvas narrow = NewCanvas(4, 2);
    narrow.info.format = GFX_FORMAT_RGB565;
    narrow.info.pitch = 2 * narrow.info.width;
    KApi_GFX_SetDstBufferInfo(&narrow.info, 0);
    Clip(3, 1);
    for (const auto& [colour, pixel] : {std::pair<GfxColour, u16>{0xFFFF0000, 0x0000}, {0x12345678, 0x5678}}) {
        ASSERT_EQ(Fill({0, 0, 4, 2}, {.format = GFX_FORMAT_RGB565, .startColour = colour}), GFX_SUCCESS);
        std::vector<u8> expected(4 * 4 * 2, 0);
        for (u32 at = 0; at < 8; ++at) {
            std::memcpy(&expected[2 * at], &pixel, sizeof pixel);
        }
        EXPECT_EQ(narrow.Bytes(), expected) << std::hex << colour;
    }

    // Keys that take in every colour: on the engine the source key spares every destination pixel, and so does the
    // destination key in one of its two senses.
    const GfxColour none = 0, all = 0xFFFFFFFF;
    // One key is on and the other off in each round, so a key left from the round before cannot
    // take part.
    for (const auto& [destination, operation] : {std::pair{false, 0u}, {true, 0u}, {true, 1u}}) {
        const Canvas source = ReadFrom(4, 4);
        const Canvas copy = DrawOn(4, 4);
        // The copy starts out different from the source, so a pixel spared by a key would show.
        std::memset(copy.memory.data(), 0xAA, 4 * 4 * 4);
        KApi_GFX_SetSrcColorKey(!destination, operation, GFX_FORMAT_ARGB8888, &none, &all);
        KApi_GFX_SetDstColorKey(destination, operation, GFX_FORMAT_ARGB8888, &none, &all);
        ASSERT_EQ(Blit({0, 0, 4, 4}, {0, 0, 4, 4}), GFX_SUCCESS);
        EXPECT_EQ(copy.Bytes(), source.Bytes()) << destination << operation;
    }
}

TEST_F(GeBlit, RefusesWhatTheEngineCannotDo) {
    Clip(999, 999);
    // The five refusals are different sizes without a stretch, an empty rectangle, a destination
    // right of the window's last column 999, a width reduced 40.96 times where 32 is the limit,
    // and an empty source for a stretch. Each one leaves a line in the log.
    EXPECT_EQ(Blit({0, 0, 100, 100}, {0, 0, 50, 50}), GFX_FAIL);
    EXPECT_EQ(Blit({0, 0, 0, 8}, {0, 0, 0, 8}), GFX_FAIL);
    EXPECT_EQ(Blit({0, 0, 8, 8}, {1000, 0, 8, 8}), GFX_FAIL);
    EXPECT_EQ(Blit({0, 0, 4096, 8}, {0, 0, 100, 8}, GFX_BLIT_STRETCH), GFX_FAIL);
    EXPECT_EQ(Blit({0, 0, 0, 8}, {0, 0, 8, 8}, GFX_BLIT_STRETCH), GFX_FAIL);
    EXPECT_EQ(board.CountInLog("KApi_GFX_BitBlt fail"), 5u);
    EXPECT_TRUE(engine.commands.empty());

    KApi_GE_Exit();
    Start({.adjustDownScale = 1});
    Clip(999, 999);
    EXPECT_EQ(Blit({0, 0, 4096, 8}, {0, 0, 100, 8}, GFX_BLIT_STRETCH), GFX_SUCCESS);
    // With adjustDownScale the destination is widened instead of refused: 4096 / 32 is 128
    // columns, so the right edge is 127.
    EXPECT_EQ(Seen({106}), Values{127});
}

TEST_F(GeBlit, TurnedCornersAreInTheEnginesFormAndLeaveNothingBehind) {
    DrawOn(64, 64);
    // The unturned rectangle, columns 10 to 17, lies left of the window; a turn is not judged by it.
    const GfxPoint topLeft{18, 0};
    const GfxPoint bottomRight{63, 63};
    KApi_GFX_SetClip(&topLeft, &bottomRight);
    // The engine wants the corner where drawing starts and then the unturned size. A quarter turn
    // of 8 by 4 at 10, 20 covers columns 10 to 13, so it starts at 13, 20 and ends at 13 + 7, 20 +
    // 3. The half turn starts at the bottom right, 17, 23, and the last at the bottom left, 10,
    // 27.
    const Values corners[] = {{13, 20, 20, 23}, {17, 23, 24, 26}, {10, 27, 17, 30}};
    for (u32 turns = 1; turns <= 3; ++turns) {
        KApi_GFX_SetRotate(turns);
        ASSERT_EQ(Blit({0, 0, 8, 4}, {10, 20, 8, 4}), GFX_SUCCESS);
        EXPECT_EQ(Seen({104, 105, 106, 107}), corners[turns - 1]);
        EXPECT_EQ(Seen({89}), Values{0x40 | turns});
        EXPECT_EQ(Seen({0})[0] & 0x2000, 0u) << "the source size is not taken from a turned destination";
    }
    const GfxOval oval{.bounds{0, 0, 10, 6}};
    KApi_GFX_DrawOval(&oval);
    // The rotation set last still stands, but an oval must not take it over, so the low bits of
    // register 89 are 0 again.
    EXPECT_EQ(Seen({96, 89}), (Values{0x10, 0x40}));
}

TEST_F(GeBlit, TrapezoidStripsStayInsideTheirSource) {
    Clip(99, 99);
    // A row keeps the mirror along itself, and walks back up the source for the other.
    KApi_GFX_SetMirror(true, true);
    // Rows 10 to 13 make four strips, each a blit of its own. The start moves from 20 to 14 and
    // the width grows from 8 to 20, in steps of 2 and 4.
    const GfxDrawRect rows{{0, 0, 8, 2}, {.x0 = 20, .y0 = 10, .x1 = 14, .y1 = 13, .width0 = 8, .width1 = 20}};
    ASSERT_EQ(KApi_GFX_BitBlt(&rows, GFX_BLIT_TRAPEZOID_HORIZONTAL | GFX_BLIT_STRETCH), GFX_SUCCESS);
    ASSERT_EQ(engine.commands.size(), 4u);
    for (u32 row = 0; row < 4; ++row) {
        // A strip ends at start plus width, inclusive: 20 to 28 first, 14 to 34 last. The mirror
        // makes each strip start at source column 7. Two source rows serve four strips from the
        // bottom up, so the first reads row 1 and the others stay on row 0 instead of going below
        // it.
        EXPECT_EQ(Seen({104, 106, 105, 108, 109, 96}, row),
                  (Values{20 - 2 * row, 28 + 2 * row, 10 + row, 7, row == 0 ? 1u : 0u, 0x80C0}));
    }

    engine.commands.clear();
    KApi_GFX_SetMirror(false, false);
    // The columns run from 30 to 32 although the larger one is given first. A width of 4 means
    // rows 10 to 14 here, five in all, which matches the source.
    GfxDrawRect columns{{0, 0, 3, 5}, {.x0 = 32, .y0 = 10, .x1 = 30, .y1 = 10, .width0 = 4, .width1 = 4}};
    const Canvas source = ReadFrom(3, 5);
    const Canvas canvas = DrawOn(40, 20);
    ASSERT_EQ(KApi_GFX_BitBlt(&columns, GFX_BLIT_TRAPEZOID_VERTICAL), GFX_SUCCESS);
    EXPECT_EQ(canvas.At(32, 14), source.At(2, 4));
    EXPECT_EQ(canvas.At(30, 11), source.At(0, 1));
    // A column keeps the mirror along itself; across, two source columns go to each of the three.
    const Canvas wide = ReadFrom(6, 5);
    KApi_GFX_SetMirror(false, true);
    columns.source = {0, 0, 6, 5};
    ASSERT_EQ(KApi_GFX_BitBlt(&columns, GFX_BLIT_TRAPEZOID_VERTICAL), GFX_SUCCESS);
    // Row 14 is the last, so the mirror gives it source row 0, and row 11 gets row 3. Column 30
    // takes the second of its two source columns, 1, and column 32 takes 5.
    EXPECT_EQ(canvas.At(32, 14), wide.At(5, 0));
    EXPECT_EQ(canvas.At(30, 11), wide.At(1, 3));
    KApi_GFX_SetMirror(false, false);

    // What the rows of a source in the same place as the trapezoid decide.
    const GfxTrapezoid middle{.x0 = 20, .y0 = 2, .x1 = 14, .y1 = 5, .width0 = 8, .width1 = 20};
    struct Refusal {
        GfxRect source;
        GfxTrapezoid destination;
        GfxResult result;
    };
    // The middle trapezoid spans columns 20 to 28 on row 2 and 14 to 34 on row 5. A source
    // starting at 28, 2 or at 14, 5 touches those edges and is refused, while one starting on row
    // 6 is clear of it. The last three trapezoids lie below the canvas's 20 rows, have both ends
    // on one row, or have a width of 0.
    const Refusal refusals[] = {
        {{0, 0, 8, 10}, middle, GFX_FAIL},
        {{0, 0, 3, 6}, middle, GFX_SUCCESS},
        {{0, 2, 3, 8}, middle, GFX_SUCCESS},
        {{28, 2, 3, 8}, middle, GFX_FAIL},
        {{14, 5, 3, 4}, middle, GFX_FAIL},
        {{18, 2, 3, 8}, middle, GFX_FAIL},
        {{14, 6, 3, 4}, middle, GFX_SUCCESS},
        {{0, 0, 3, 5}, {.x0 = 20, .y0 = 30, .x1 = 14, .y1 = 33, .width0 = 8, .width1 = 20}, GFX_FAIL},
        {{0, 0, 3, 5}, {.x0 = 20, .y0 = 10, .x1 = 14, .y1 = 10, .width0 = 8, .width1 = 20}, GFX_FAIL},
        {{0, 0, 3, 5}, {.x0 = 20, .y0 = 10, .x1 = 14, .y1 = 13, .width0 = 8, .width1 = 0}, GFX_FAIL},
    };
    for (const auto& [from, to, result] : refusals) {
        const GfxDrawRect draw{from, to};
        EXPECT_EQ(KApi_GFX_BitBlt(&draw, GFX_BLIT_TRAPEZOID_HORIZONTAL), result) << from.x << ", " << from.y;
    }
    // Columns 31 to 33 on rows 12 to 16 meet the trapezoid's columns 30 to 32 on rows 10 to 14.
    columns.source = {31, 12, 3, 5};
    EXPECT_EQ(KApi_GFX_BitBlt(&columns, GFX_BLIT_TRAPEZOID_VERTICAL), GFX_FAIL);
    columns.source = {0, 0, 0, 5};
    EXPECT_EQ(KApi_GFX_BitBlt(&columns, GFX_BLIT_TRAPEZOID_VERTICAL), GFX_FAIL);
}

TEST_F(GeBlit, ThePaletteIsLoadedOnlyWhenABlitNeedsAChangedOne) {
    Canvas source = NewCanvas(4, 4);
    source.info.format = GFX_FORMAT_INDEX8;
    KApi_GFX_SetSrcBufferInfo(&source.info, 0);
    DrawOn(4, 4);
    // The two numbers after the entries are the first and the last index, both included. The two
    // refused ranges end beyond 255.
    const GfxColour entries[] = {0x11223344, 0x55667788};
    EXPECT_EQ(KApi_GFX_SetPaletteOpt(entries, 255, 256), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_SetPaletteOpt(entries, 0, 0xFFFF), GFX_FAIL);
    ASSERT_EQ(KApi_GFX_SetPaletteOpt(entries, 254, 255), GFX_SUCCESS);
    Fill({0, 0, 4, 4});
    EXPECT_EQ(engine.paletteWrites, 0u);
    // Indexes copied as they are need no palette.
    Canvas indexes = NewCanvas(4, 4);
    indexes.info.format = GFX_FORMAT_INDEX8;
    KApi_GFX_SetDstBufferInfo(&indexes.info, 0);
    ASSERT_EQ(Blit({0, 0, 4, 4}, {0, 0, 4, 4}), GFX_SUCCESS);
    EXPECT_EQ(engine.paletteWrites, 0u);
    DrawOn(4, 4);
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    // The first blit that turns indexes into colours writes the whole palette of 256, and the
    // second finds it in place and writes nothing.
    EXPECT_EQ(engine.paletteWrites, 256u);
    EXPECT_EQ(engine.palette[254], entries[0]);
    EXPECT_EQ(engine.palette[255], entries[1]);
    KApi_GFX_SetHK(false);
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    // SetHK makes the loaded palette count as stale, so the next blit writes all 256 entries
    // again.
    EXPECT_EQ(engine.paletteWrites, 512u);
    // A range of one entry.
    ASSERT_EQ(KApi_GFX_SetPaletteOpt(entries, 7, 7), GFX_SUCCESS);
    Blit({0, 0, 4, 4}, {0, 0, 4, 4});
    EXPECT_EQ(engine.palette[7], entries[0]);
}

TEST_F(GeBlit, ClearingEqualsMemset) {
    // Eight bytes on either side stay zero in the expected buffer, so a clear that runs over
    // either end fails the comparison.
    constexpr u32 kGuard = 8;
    for (const u32 bytes : {4u, 4100u, 1081u * 1024 + 12}) {
        const sim::Memory::Buffer memory = board.Allocate(bytes + 2 * kGuard);
        std::vector<u8> expected(memory.size());
        std::memset(&expected[kGuard], 0x5A, bytes);
        ASSERT_EQ(KApi_GFX_ClearFrameBufferByWord(Raw(memory.bus) + kGuard, 0, bytes, 0x5A5A5A5A), GFX_SUCCESS);
        EXPECT_EQ(std::memcmp(memory.data(), expected.data(), expected.size()), 0) << bytes;

        // One byte is left out at each end, so start and end are off the word boundary. For 4
        // bytes the result is 5A C3 C3 5A, the outer two left from the clear by words.
        std::memset(&expected[kGuard + 1], 0xC3, bytes - 2);
        ASSERT_EQ(KApi_GFX_ClearFrameBuffer(Raw(memory.bus) + kGuard + 1, 0, bytes - 2, 0xC3), GFX_SUCCESS);
        EXPECT_EQ(std::memcmp(memory.data(), expected.data(), expected.size()), 0) << bytes;
    }
}

TEST_F(GeBlit, ClearingPutsTheDestinationAndTheBlendingBack) {
    const sim::Memory::Buffer memory = board.Allocate(16);
    const GfxBuffer thirdUnit{0xC0001000, 0, 4, 4, 8, GFX_FORMAT_RGB565};
    KApi_GFX_SetDstBufferInfo(&thirdUnit, 0);
    KApi_GFX_EnableAlphaBlending(true);
    KApi_GFX_SetDither(true);
    KApi_GFX_EnableDFBBlending(true);
    const GfxColour black = 0;
    KApi_GFX_SetSrcColorKey(true, 4, GFX_FORMAT_ARGB8888, &black, &black);
    KApi_GFX_SetDstColorKey(true, 4, GFX_FORMAT_ARGB8888, &black, &black);
    // Brings the blending, the keys and the third unit into the registers, so that the clear has
    // something to set aside.
    Fill({});
    // By words, both the length and the address must be multiples of 4: 6 bytes are refused, and
    // so is an address 2 past a boundary.
    EXPECT_EQ(KApi_GFX_ClearFrameBufferByWord(Raw(memory.bus), 0, 6, 1), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_ClearFrameBufferByWord(Raw(memory.bus) + 2, 0, 8, 1), GFX_FAIL);
    EXPECT_TRUE(engine.commands.empty());
    ASSERT_EQ(KApi_GFX_ClearFrameBufferByWord(Raw(memory.bus), 0, 16, 1), GFX_SUCCESS);
    // The clear itself runs without blending, dither or keys, and without the third unit's flag,
    // which would send it to the wrong memory.
    EXPECT_EQ(Seen({0, 31}), (Values{0x4001, 0}));
    // Alpha from the source and the clearing window are left behind.
    EXPECT_EQ((Values{engine.Register(18) >> 8 & 0x1F, engine.Register(86), engine.Register(88)}),
              (Values{1, 1919, 1079}));

    Fill({0, 0, 2, 2}, {.flags = GFX_FILL_GRADIENT_X});
    // The next fill has the switches, the address, the pitch of 8 and the RGB565 codes back,
    // though no setter was called after the clear.
    EXPECT_EQ(Seen({0, 31, 38, 39, 51, 52}), (Values{0x44DF, 0x4000, 0x1000, 0, 8, 0x0808}));
}

}  // namespace
}  // namespace vemo::test
