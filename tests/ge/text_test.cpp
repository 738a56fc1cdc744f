#include <gtest/gtest.h>

#include "tests/ge/ge_rig.h"

namespace vemo::test {
namespace {

struct GeText : testing::Test, GeRig {
    static inline GfxFont font;
    static inline GfxBitmap bitmap;
    static inline std::array<GfxGlyphBox, 128> boxes;

    void SetUp() override {
        boxes = {};
        font = {0x10000, 0, 1, 8, 2, 10, 0x20, boxes.data(), GFX_FORMAT_INDEX2};
        ASSERT_EQ(Start(), GFX_SUCCESS);
        DrawOn(3000, 32);
        EXPECT_EQ(KApi_GFX_TextOut(0, "A", GFX_ENCODING_8BIT, &text), GFX_NO_FONT);
        KApi_GFX_RegisterGetFontCB([](s8, GfxFont* answer) { *answer = font; });
    }

    GfxResult Draw(const char* string) {
        engine.commands.clear();
        return KApi_GFX_TextOut(0, string, GFX_ENCODING_8BIT, &text);
    }
    u32 Measure(const void* string, u32 encoding = GFX_ENCODING_8BIT) {
        u32 length = 0;
        EXPECT_EQ(KApi_GFX_QueryTextDispLength(0, string, encoding, &text, &length), GFX_SUCCESS);
        return length;
    }

    GfxText text{.box{20, 5, 16, 20}, .gap = 2, .spacing = 3, .colour = 0x80123456};
};

TEST_F(GeText, GlyphsStandWhereMeasuringSays) {
    for (const auto& [flags, advance, width] : {std::array<u32, 3>{0, 8, 8},
                                                {GFX_TEXT_NARROW, 6, 8},
                                                {GFX_TEXT_WIDE, 10, 8},
                                                {GFX_TEXT_SCALED | GFX_TEXT_NARROW, 14, 16}}) {
        text.flags = flags;
        ASSERT_EQ(Draw("AB"), GFX_SUCCESS);
        EXPECT_EQ(Seen({32, 33, 104, 106}, 1), (Values{'B' * 0x20, 1, 20 + advance, 20 + advance + width - 1}));
        EXPECT_EQ(Measure("AB"), advance + width);
        EXPECT_EQ(Measure(u"AB", GFX_ENCODING_16BIT), advance + width);
    }
    EXPECT_EQ(Seen({53, 54, 55, 56, 58, 60, 19}), (Values{0x0101, 0xFF01, 0x3456, 0x5512, 0xAA12, 0xFF12, 0x80}));
    // Blending by the glyph's alpha, and a key that holds back the pixels of entry 0 alone.
    const Values keying = Seen({17, 18, 20, 21, 22, 23});
    EXPECT_EQ((Values{keying[0] & 0xF, keying[1] >> 8 & 0x1F, keying[2], keying[3], keying[4], keying[5]}),
              (Values{2, 0, 0x0101, 0x0101, 0, 0}));
    EXPECT_EQ(engine.commands.back()[0] & 0x44, 0x44);
    EXPECT_EQ(engine.Register(0) & 0x44, 0x04u);

    // Sixteen levels for a 4-bit font.
    font.format = GFX_FORMAT_INDEX4;
    text.flags = 0;
    ASSERT_EQ(Draw("A"), GFX_SUCCESS);
    EXPECT_EQ(Seen({55, 56, 83, 84}), (Values{0x3456, 0x1112, 0x3456, 0xFF12}));

    // Drawing takes the whole gap, measuring only its low byte.
    text = {.flags = GFX_TEXT_SCALED | GFX_TEXT_NARROW, .box{20, 5, 300, 20}, .gap = 260};
    ASSERT_EQ(Draw("AB"), GFX_SUCCESS);
    EXPECT_EQ(Seen({104}, 1), (Values{60}));
    EXPECT_EQ(Measure("AB"), 596u);
    // A laid-out text is measured by its glyphs' own advances.
    boxes['a'].advance = 5;
    boxes['b'].advance = 7;
    text = {.flags = GFX_TEXT_LAYOUT | GFX_TEXT_NARROW, .gap = 2};
    EXPECT_EQ(Measure("ab"), 10u);
}

TEST_F(GeText, ALayoutPlacesSkipsAndEmboldens) {
    // On the heap and no longer than the text, so that a look past its end is caught.
    const std::vector<GfxLayoutEntry> layout = {
        {1, 5, 7, 0, 0}, {0, 0, 9, 2, -3}, {0, 4, 3, 0, 0}, {0, 4, GFX_NO_GLYPH}, {0, 6, 4, 0, 0}};
    text.layout = layout.data();
    text.flags = GFX_TEXT_LAYOUT | GFX_TEXT_NARROW;
    ASSERT_EQ(Draw("abcde"), GFX_SUCCESS);
    const Values expected[] = {
        {7 * 0x20, 1, 5, 20, 5}, {9 * 0x20, 0, 8, 22, 2}, {3 * 0x20, 0, 4, 30, 5}, {4 * 0x20, 0, 6, 32, 5}};
    ASSERT_EQ(engine.commands.size(), 4u);
    for (size_t glyph = 0; glyph < 4; ++glyph) {
        EXPECT_EQ(Seen({32, 108, 110, 104, 105}, glyph), expected[glyph]);
    }

    // A wide layout spaces by the spacing, not the gap; a narrow one never goes back before the text's start.
    const std::vector<GfxLayoutEntry> pair = {{1, 5, 7, 0, 0}, {0, 4, 3, 0, 0}};
    text.layout = pair.data();
    for (const auto& [flags, gap, second] :
         {std::array<u32, 3>{GFX_TEXT_WIDE, 2, 28}, {GFX_TEXT_NARROW, 10, 20}, {GFX_TEXT_NARROW, 0x1FE, 27}}) {
        text.flags = GFX_TEXT_LAYOUT | flags;
        text.gap = static_cast<s16>(gap);
        ASSERT_EQ(Draw("ab"), GFX_SUCCESS);
        EXPECT_EQ(Seen({104}, 1), (Values{second}));
    }
    // An entry moved only down is placed by its offsets, and draws its whole glyph.
    const std::vector<GfxLayoutEntry> lowered = {{1, 5, 7, 0, 0}, {0, 4, 3, 0, 4}};
    text.layout = lowered.data();
    text.flags = GFX_TEXT_LAYOUT;
    ASSERT_EQ(Draw("ab"), GFX_SUCCESS);
    EXPECT_EQ(Seen({104, 105, 110}, 1), (Values{20, 9, 8}));

    // Scaled twice across and three times down, and drawn again one pixel left, right, up and down.
    text.layout = layout.data();
    text.box.height = 31;
    text.flags = GFX_TEXT_LAYOUT | GFX_TEXT_BOLD | GFX_TEXT_SCALED;
    ASSERT_EQ(Draw("a"), GFX_SUCCESS);
    ASSERT_EQ(engine.commands.size(), 5u);
    const Values corners[] = {{20, 5}, {19, 5}, {21, 5}, {20, 4}, {20, 6}};
    for (size_t blit = 0; blit < 5; ++blit) {
        EXPECT_EQ(Seen({104, 105}, blit), corners[blit]);
    }
    EXPECT_EQ(Seen({106, 107}), (Values{29, 35}));
}

TEST_F(GeText, BadInputDrawsNothingAndLongInputIsCut) {
    EXPECT_EQ(Draw(std::string(300, 'x').c_str()), GFX_SUCCESS);
    EXPECT_EQ(engine.commands.size(), 256u);
    // A laid-out text stops at 250 characters; its table need be no longer.
    const std::vector<GfxLayoutEntry> longest(250, GfxLayoutEntry{0, 1, 0, 0, 0});
    text.layout = longest.data();
    text.flags = GFX_TEXT_LAYOUT;
    EXPECT_EQ(Draw(std::string(300, 'x').c_str()), GFX_SUCCESS);
    EXPECT_EQ(engine.commands.size(), 250u);
    text.layout = nullptr;
    text.flags = 0;
    engine.commands.clear();
    EXPECT_EQ(KApi_GFX_TextOut(0, std::u16string(300, u'x').c_str(), GFX_ENCODING_16BIT, &text), GFX_SUCCESS);
    EXPECT_EQ(engine.commands.size(), 128u);
    EXPECT_EQ(KApi_GFX_TextOut(0, nullptr, GFX_ENCODING_8BIT, &text), GFX_FAIL);
    // Only the low byte of `valid` counts.
    font.valid = 0x100;
    EXPECT_EQ(Draw("a"), GFX_NO_FONT);
    font.valid = 1;
    // A null callback is refused, and the one registered before stays.
    EXPECT_EQ((Values{KApi_GFX_RegisterGetFontCB(nullptr), KApi_GFX_RegisterGetBMPCB(nullptr)}),
              (Values{GFX_BAD_PARAMETER, GFX_BAD_PARAMETER}));
    EXPECT_EQ(Draw("a"), GFX_SUCCESS);

    text.flags = GFX_TEXT_LAYOUT | GFX_TEXT_SCALED;
    EXPECT_EQ(Draw("a"), GFX_FAIL);
    font.width = 0;
    EXPECT_EQ(Draw("a"), GFX_NO_FONT);
    text.flags = 0;
    font.format = 3;
    EXPECT_EQ(Draw("a"), GFX_FAIL);
    const GfxCharacter misaligned{.address = 0x1001, .width = 16, .height = 20, .format = GFX_FORMAT_RGB565};
    EXPECT_EQ(KApi_GFX_CharacterOut(&misaligned, &text), GFX_FAIL);
    EXPECT_TRUE(engine.commands.empty());
    EXPECT_EQ(engine.Register(0) & 0x40, 0u);
    EXPECT_EQ(KApi_GFX_QueryTextDispLength(0, "a", GFX_ENCODING_8BIT, &text, nullptr), GFX_BAD_PARAMETER);
    // Wide characters at an odd address, and an encoding of no known width, are refused.
    const char16_t wide[] = u"ab";
    u32 length = 0;
    EXPECT_EQ(
        KApi_GFX_QueryTextDispLength(0, reinterpret_cast<const char*>(wide) + 1, GFX_ENCODING_16BIT, &text, &length),
        GFX_BAD_PARAMETER);
    length = 99;
    EXPECT_EQ(KApi_GFX_QueryTextDispLength(0, "a", 3, &text, &length), GFX_BAD_PARAMETER);
    EXPECT_EQ(length, 0u);
}

TEST_F(GeText, ACharacterIsBlittedFromItsRecordIntoTheBox) {
    const GfxCharacter glyph{.address = 0x12340,
                             .width = 6,
                             .pitch = 32,
                             .height = 7,
                             .sourceX = 2,
                             .sourceY = 3,
                             .format = GFX_FORMAT_ARGB8888};
    KApi_GFX_SetNearestMode(true);
    text.flags = GFX_TEXT_SCALED;
    EXPECT_EQ((Values{KApi_GFX_CharacterOut(&glyph, nullptr), KApi_GFX_CharacterOut(nullptr, &text)}),
              (Values{GFX_FAIL, GFX_FAIL}));
    ASSERT_EQ(KApi_GFX_CharacterOut(&glyph, &text), GFX_SUCCESS);
    EXPECT_EQ(Seen({32, 33, 48, 52, 96, 104, 105, 106, 107, 108, 109, 110, 111}),
              (Values{0x2340, 1, 32, 0x0F0F, 0xC040, 20, 5, 35, 24, 2, 3, 6, 7}));
}

TEST_F(GeText, AMirroredBitmapStartsAtItsLastPixelAndAStretchedOneFillsItsBox) {
    const Canvas picture = NewCanvas(4, 3);
    picture.Number();
    const Canvas canvas = DrawOn(4, 3);
    // Three columns of the picture, which keeps its own pitch.
    const GfxBitmapDraw draw{.width = 3, .height = 3};
    EXPECT_EQ(KApi_GFX_DrawBitmap(0, &draw, nullptr), GFX_NO_BITMAP);
    bitmap = {picture.info.addressLow, 0, 0x100, 3, 16, 3, GFX_FORMAT_ARGB8888};
    KApi_GFX_RegisterGetBMPCB([](s16, GfxBitmap* answer, void*) { *answer = bitmap; });
    EXPECT_EQ(KApi_GFX_DrawBitmap(0, &draw, nullptr), GFX_NO_BITMAP);
    bitmap.valid = 1;
    KApi_GFX_SetMirror(true, true);
    ASSERT_EQ(KApi_GFX_DrawBitmap(0, &draw, nullptr), GFX_SUCCESS);
    EXPECT_EQ((Values{canvas.At(0, 0), canvas.At(2, 0), canvas.At(1, 2), canvas.At(3, 0)}), (Values{10, 8, 1, 0}));

    // Wider and four times as tall, read from its last pixel.
    const GfxBitmapDraw stretched{.flags = GFX_BITMAP_STRETCH, .width = 8, .height = 12};
    ASSERT_EQ(KApi_GFX_DrawBitmap(0, &stretched, nullptr), GFX_SUCCESS);
    EXPECT_EQ(Seen({96, 100, 101, 108, 109, 110, 111}), (Values{0x81C0, 0x600, 0x400, 2, 2, 3, 3}));
}

}  // namespace
}  // namespace vemo::test
