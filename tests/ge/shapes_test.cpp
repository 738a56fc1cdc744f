/*
 * Draws triangles, ovals, gradients, lines, spans and a trapezoid against a simulated graphics
 * engine and checks the outcome in two ways. Where the shape itself matters, pixels are read back
 * from a canvas; where slopes, colour steps or passes matter, the tests read the registers that
 * the engine recorded with each command. The fixture starts the engine through the exported
 * interface before each of its tests, while the trapezoid test sets up a driver context by itself.
 * Expected values come from exact geometry within a tolerance, or from fixed register values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ge/drv/surfaces.h"
#include "ge/drv/trapezoid.h"
#include "tests/ge/ge_rig.h"

namespace vemo::test {
namespace {

struct GeShapes : testing::Test, GeRig {
    void SetUp() override { ASSERT_EQ(Start(), GFX_SUCCESS); }

    // Where the last command's steps take a channel: 0 to 3 are red, green, blue and alpha.
    double Travel(u32 channel, bool alongY, u32 steps) const {
        // A colour step is a signed 20-bit number with 12 fraction bits, split over two registers;
        // alpha's is a signed 16-bit number with 11 fraction bits in one register, so it can't go
        // through the formula below.
        const sim::Graphics::Registers& seen = engine.commands.back();
        if (channel == 3) {
            return static_cast<s16>(seen[126 + alongY]) / 2048.0 * steps;
        }
        const u32 low = 114 + 4 * channel + 2 * alongY;
        // Shifting left and then right by 12 copies bit 19 into the upper bits, which keeps
        // negative steps negative.
        return (static_cast<s32>((seen[low] | u32{seen[low + 1]} << 16) << 12) >> 12) / 4096.0 * steps;
    }
};

TEST_F(GeShapes, TrianglesLieWithinAPixelOfTheirEdges) {
    // Vertices must be listed from top to bottom, because the edge choice below relies on it. The
    // set has a flat top, a flat bottom, corners outside the canvas and a height that overflows 32
    // bits.
    const std::array<GfxVertex, 3> triangles[] = {
        {{{20, 2}, {3, 17}, {37, 38}}},
        {{{2, 5}, {35, 5}, {11, 30}}},
        {{{30, 1}, {4, 25}, {38, 25}}},
        {{{-30, -20}, {70, 10}, {5, 90}}},
        {{{0, INT32_MIN}, {35, 20}, {9, INT32_MAX}}},
    };
    for (const auto& [top, middle, bottom] : triangles) {
        const Canvas canvas = DrawOn(40, 40);
        const GfxTriangle triangle{top, middle, bottom, {0, 0, 39, 39}, kWhite};
        ASSERT_EQ(KApi_GFX_TriFill(&triangle), GFX_SUCCESS);
        for (s32 y = 0; y < 40; ++y) {
            const auto edge = [y](GfxVertex a, GfxVertex b) {
                // The differences are taken in double, since INT32_MAX - INT32_MIN doesn't fit an
                // s32.
                return a.x + (double(b.x) - a.x) * (double(y) - a.y) / (double(b.y) - a.y);
            };
            const bool inRows = y >= top.y && y < bottom.y;
            const double one = inRows ? edge(top, bottom) : -9;
            // A flat side is never passed to edge(), which would divide by zero: with top.y ==
            // middle.y the first branch is not reached, and with middle.y == bottom.y the second
            // is not. Rows outside the triangle get -9 twice, so their depth is negative.
            const double other = !inRows ? -9 : y < middle.y ? edge(top, middle) : edge(middle, bottom);
            for (s32 x = 0; x < 40; ++x) {
                // Depth is the distance from the pixel's centre to the nearer edge, positive
                // inside. In row 5 of the second triangle the edges are at 2 and 35, so x = 34 has
                // depth 0.5 and is painted, and x = 35 has -0.5 and is not. Centres within 0.01 of
                // an edge may go either way.
                const double depth = std::min(x + 0.5 - std::min(one, other), std::max(one, other) - x - 0.5);
                if (std::abs(depth) > 0.01) {
                    ASSERT_EQ(canvas.At(x, y) != 0, depth > 0) << x << ", " << y << " under " << top.x;
                }
            }
        }
    }
}

TEST_F(GeShapes, EllipsesLieWithinTwoPixelsOfTheirOutline) {
    // Nothing of them is inside the window, so the lines are only kept.
    const GfxPoint corner{0, 5000};
    const GfxPoint farCorner{5000, 5000};
    KApi_GFX_SetClip(&corner, &farCorner);
    const u32 pattern = sim::RegisterAt(sim::Graphics::kBank, 98);
    // Tracing has to begin before the first oval, because the first two pattern writes are checked
    // at the end.
    const auto& patterns = board.chip.registers.Trace(pattern, pattern);
    for (const auto& [width, height] : {std::pair<u16, u16>{10, 6}, {64, 64}, {30, 200}, {3840, 2160}}) {
        engine.commands.clear();
        const GfxOval oval{.bounds{7, 9, width, height}};
        ASSERT_EQ(KApi_GFX_DrawOval(&oval), GFX_SUCCESS);
        const s32 a = width / 2;
        const s32 b = height / 2;
        std::map<s32, s32> halfWidths;
        for (const sim::Graphics::Registers& line : engine.commands) {
            // The ends lie evenly around the centre column: for the 10 by 6 oval they add up to 2
            // * (7 + 5) = 24.
            ASSERT_EQ(line[104] + line[106], 2 * (7 + a));
            ASSERT_EQ(line[99], line[106] - line[104] + 1);
            s32& half = halfWidths[line[105] - 9 - b];
            // A row may be drawn more than once, so its widest line counts. A length of 2h + 1
            // gives the half width h.
            half = std::max(half, line[99] / 2);
        }
        // The rows run from -(b - 1) to b - 1 without a gap: a height of 6 gives b = 3 and 5 rows.
        EXPECT_EQ(std::ssize(halfWidths), 2 * b - 1);
        for (const auto& [y, x] : halfWidths) {
            EXPECT_LE(std::hypot(x / double(a), y / double(b)), 1.0);
            // The line above bounds the size from outside, this one from inside: two more pixels
            // each way must reach the outline. In the middle row of the 10 by 6 oval, half widths
            // from 2 to 5 pass.
            EXPECT_GE(std::hypot((x + 2) / double(a), (std::abs(y) + 2) / double(b)), 1.0) << x << ", " << y;
        }
    }
    // Solid, and restarted first.
    ASSERT_GE(patterns.size(), 2u);
    EXPECT_EQ((Values{patterns[0].value, patterns[1].value}), (Values{0x13F, 0x3F}));
    KApi_GFX_Line_Pattern_Reset();
    EXPECT_EQ(engine.Register(98), 0x13Fu);
}

TEST_F(GeShapes, GradientStepsReachTheEndColour) {
    Clip(4095, 4095);
    // End minus start for red, green, blue and alpha of the two colours below: blue goes from 0x10
    // to 0x5D, which is 77, and alpha from 0xF0 to 0x28, which is -200.
    const double change[] = {255, -255, 77, -200};
    for (const auto& [width, height] : {std::pair<u16, u16>{33, 40}, {500, 32}, {1920, 1080}, {3840, 2160}}) {
        for (const u32 flags : {1, 2, 3}) {
            ASSERT_EQ(Fill({0, 0, width, height}, {GFX_FORMAT_ARGB8888, 0xF000FF10, 0x28FF005D, flags}), GFX_SUCCESS);
            EXPECT_EQ(Seen({96, 112, 113}), (Values{0x30 | flags << 12, 0xFF10, 0xF000}));
            for (u32 channel = 0; channel < 4; ++channel) {
                // The first pixel has the start colour, so a width of 33 takes 32 steps.
                const double alongX = (flags & 1) != 0 ? Travel(channel, false, width - 1) : 0;
                const double alongY = (flags & 2) != 0 ? Travel(channel, true, height - 1) : 0;
                // A step's last bit adds up over the length: past 2,048 pixels alpha's can cost more than 1.
                const double limit = std::max(1.0, (width + height) / (channel == 3 ? 2048.0 : 4096.0));
                EXPECT_NEAR(alongX + alongY, change[channel], limit) << width << " " << flags << " " << channel;
                if (flags == 3) {
                    // With both directions on, x gets the share w² / (w² + h²) of the change and y
                    // the rest. For 3840 by 2160 that is about 0.76, or 194 of red's 255.
                    EXPECT_NEAR(alongX, change[channel] * std::pow(width / std::hypot(width, height), 2), 1 + limit);
                }
            }
        }
    }
    // Along a side of one pixel there is nothing to shade.
    DrawOn(1, 8);
    ASSERT_EQ(Fill({0, 0, 1, 8}, {GFX_FORMAT_ARGB8888, 0xF000FF10, 0x28FF005D, 1}), GFX_SUCCESS);
    EXPECT_EQ(Seen({96}), Values{0x30});
    ASSERT_EQ(Fill({0, 3, 1, 1}, {GFX_FORMAT_ARGB8888, 0xF000FF10, 0x28FF005D, 3}), GFX_SUCCESS);
    EXPECT_EQ(Seen({96}), Values{0x30});
    const GfxLine line{.to{100, 0}, .startColour = 0xF000FF10, .endColour = 0x28FF005D, .flags = GFX_LINE_GRADIENT};
    ASSERT_EQ(KApi_GFX_DrawLine(&line), GFX_SUCCESS);
    for (u32 channel = 0; channel < 4; ++channel) {
        EXPECT_NEAR(Travel(channel, false, 100), change[channel], 1) << channel;
    }
}

TEST_F(GeShapes, LinesGetSlopeDirectionAndPasses) {
    DrawOn(100, 100);
    struct Case {
        GfxLine line;
        size_t passes;
        Values lastPass;  // command, slope, length, corners
    };
    // The slope has 13 fraction bits, so 20 down over 40 across is 0x1000, and 0x8000 marks a line
    // that is stepped along y. A negative slope is kept in the lower 15 bits: -0x1000 becomes
    // 0x7000. Bit 0x200 of the command means running backwards. The length counts both ends and
    // isn't cut by the window: 90 to 200 is 111, although the corner stops at 99. A width of 2
    // takes 3 passes, and the huge width ends at row 65535 after 6.
    const Case cases[] = {
        {{.from{10, 10}, .to{50, 30}}, 1, {0x10, 0x1000, 41, 10, 10, 52, 30}},
        {{.from{50, 30}, .to{10, 10}, .width = 2}, 3, {0x210, 0x7000, 41, 50, 32, 8, 12}},
        {{.from{20, 40}, .to{30, 0}}, 1, {0x210, 0x8800, 41, 20, 40, 30, 0}},
        {{.from{90, 5}, .to{200, 5}}, 1, {0x10, 0, 111, 90, 5, 99, 5}},
        {{.from{5, 5}, .to{5, 5}, .endColour = 9, .flags = GFX_LINE_GRADIENT}, 1, {0x810, 0x8000, 1, 5, 5, 5, 3}},
        {{.from{0, 65530}, .to{9, 65530}, .width = 0xFFFFFFFF}, 6, {0x10, 0, 10, 0, 65535, 11, 65535}},
        {{.from{0, 0}, .to{4, 4}}, 1, {0x10, 0x2000, 5, 0, 0, 6, 4}},
        {{.from{10, 10}, .to{2, 10}}, 1, {0x210, 0, 9, 10, 10, 0, 10}},
    };
    for (const Case& each : cases) {
        engine.commands.clear();
        ASSERT_EQ(KApi_GFX_DrawLine(&each.line), GFX_SUCCESS);
        EXPECT_EQ(engine.commands.size(), each.passes);
        EXPECT_EQ(Seen({96, 97, 99, 104, 105, 106, 107}), each.lastPass);
    }
    // Unlike the line from 90 to 200 above, this one starts beyond the window's right edge at 99,
    // so nothing of it is left to draw.
    const GfxLine outside{.from{200, 0}, .to{300, 0}, .width = 1};
    EXPECT_EQ(KApi_GFX_DrawLine(&outside), GFX_FAIL);
    EXPECT_EQ(Fill({200, 0, 8, 8}), GFX_FAIL);

    engine.commands.clear();
    const GfxFrame frame{.rect{10, 20, 5, 4}};
    ASSERT_EQ(KApi_GFX_RectFrame(&frame), GFX_SUCCESS);
    // Command 1 is the bottom side, in row 20 + 4 - 1 = 23, and command 3 the right side, in
    // column 10 + 5 - 1 = 14. Their lengths are one more than the frame's width and height.
    EXPECT_EQ(Seen({104, 105, 99}, 1), (Values{10, 23, 6}));
    EXPECT_EQ(Seen({104, 105, 99}, 3), (Values{14, 20, 5}));
}

TEST_F(GeShapes, SpansAreCutInsteadOfWrapping) {
    const Canvas canvas = DrawOn(8, 4);
    // Each span is a start and a width, one row below the span before it. Cut to 16 bits, 65536
    // would land on column 0, and 5 + INT32_MAX would overflow.
    const GfxSpan spans[] = {{0, 8}, {-3, 5}, {65536, 4}, {5, INT32_MAX}, {1, 7}};
    // The first span falls in row -1 and is dropped, so the second is the one in the canvas's top
    // row.
    GfxSpanFill fill{.y = -1, .spans = spans, .count = 4, .paint = kWhite};
    ASSERT_EQ(KApi_GFX_SpanFill(&fill), GFX_SUCCESS);
    fill.count = 5;
    fill.clip = {2, 3, 2, 1};
    ASSERT_EQ(KApi_GFX_SpanFill(&fill), GFX_SUCCESS);
    // A clip without a width is no clip.
    const GfxSpanFill unclipped{.y = 1, .spans = &spans[4], .count = 1, .clip = {0, 0, 0, 4}, .paint = kWhite};
    ASSERT_EQ(KApi_GFX_SpanFill(&unclipped), GFX_SUCCESS);
    std::string picture;
    for (u32 pixel = 0; pixel < 32; ++pixel) {
        picture += canvas.At(pixel % 8, pixel / 8) != 0 ? '#' : '.';
    }
    // The second row comes from the unclipped fill alone. The last row shows that column x + width
    // of the clip, 2 + 2 = 4, is still painted.
    EXPECT_EQ(picture,
              "##......"
              ".#######"
              ".....###"
              "..###...");
    fill.spans = nullptr;
    EXPECT_EQ(KApi_GFX_SpanFill(&fill), GFX_FAIL);
}

// The four channels differ, so a swap of two of them would show.
constexpr GfxColour kColour = 0x12B6E597;

TEST_F(GeShapes, ColoursAreConvertedForTheirFormatAndUse) {
    struct Case {
        u32 format;
        u32 key;
        u32 line;
        u32 fill;
        GfxColour colour = kColour;
    };
    Clip(99, 99);
    // Line colours are cut to the format's bits and widened again by repeating the top bits: in
    // format 8, red 0xB6 becomes 10110 101, or 0xB5. Format 8 comes twice because green 0xE5 gives
    // 0xE7 with five bits as well as six, while 0xD5 gives 0xD6 with five and 0xD7 with six.
    for (const Case& each : {Case{4, 0x97979797, 0x97979797, kColour},
                             {6, 0x99579957, 0x8040945C, 0x8040945C},
                             {7, 0xD8B7D8B7, 0x80B028B8, 0xFFB028B8},
                             {8, 0x12B5E794, 0x12B5E794, kColour},
                             {16, 0xFFB5E794, 0xFFB5E794, kColour},
                             {17, 0x11BBEE99, 0x11BBEE99, kColour},
                             {15, kColour, kColour, kColour},
                             {8, 0x12B5D794, 0x12B5D794, 0x12B6D597, 0x12B6D597}}) {
        SCOPED_TRACE(each.format);
        const GfxLine line{.to{1, 5}, .format = each.format, .startColour = each.colour};
        KApi_GFX_SetSrcColorKey(true, 0, each.format, &each.colour, &each.colour);
        KApi_GFX_DrawLine(&line);
        // The line's colour must be read before the fill, which puts its own into the same
        // registers.
        EXPECT_EQ(Seen({22, 23, 112, 113}),
                  (Values{each.key & 0xFFFF, each.key >> 16, each.line & 0xFFFF, each.line >> 16}));
        Fill({0, 0, 2, 2}, {each.format, each.colour, each.colour, GFX_FILL_GRADIENT_X});
        EXPECT_EQ(Seen({112, 113}), (Values{each.fill & 0xFFFF, each.fill >> 16}));
    }
}

// No exported function leads here.
TEST(GeTrapezoid, AFillShadesItsRowsFromTopToBottom) {
    GeRig rig;
    const Canvas canvas = rig.NewCanvas(16, 8);
    const auto drv = std::make_unique<ge::GeDrvContext>();
    ASSERT_EQ(KDrv_GE_Init(*drv, {}), ge::Status::Ok);
    KDrv_GE_Chip_Proprity_Init(*drv);
    KDrv_GE_SetDstBuffer(*drv, {canvas.info.addressLow, canvas.info.pitch, canvas.info.format});
    KDrv_GE_SetClipWindow(*drv, {0, 0, 16, 8});
    // The left side moves from x = 6 to 2 and the right side from 8 to 12 between rows 1 and 5,
    // one pixel a row, with both ends painted.
    EXPECT_EQ(KDrv_GE_FillTrapezoid(*drv, {6, 1, 2, 5, 2, 10}, 0x100000FF, 0x3080007F, ge::kTrapezoidGradientY),
              ge::Status::Ok);
    for (u32 row = 0; row <= 4; ++row) {
        // Four steps lead to the end colour: alpha gains 0x20 / 4 = 8 a row, red 0x80 / 4 = 0x20,
        // and blue loses 0x20. Blue stays at 0x7F or above, so the subtraction never borrows from
        // green.
        const u32 colour = 0x100000FF + row * (0x08200000 - 0x20);
        EXPECT_EQ((Values{canvas.At(5 - row, 1 + row), canvas.At(6 - row, 1 + row), canvas.At(8 + row, 1 + row),
                          canvas.At(9 + row, 1 + row)}),
                  (Values{0, colour, colour, 0}));
    }
    KDrv_GE_Exit(*drv);
}

}  // namespace
}  // namespace vemo::test
