/*
 * Draws text one glyph at a time, each as a blit out of the font's bitmap memory, while the
 * intensity table turns pixel values into the text's colour. KApi_GFX_TextOut_U02 sets alpha,
 * intensities and the source colour key, then runs a loop that places glyphs evenly or by the
 * caller's layout, and at the end switches the key off. The alpha mode and the intensities stay as
 * set. MeasureText only computes and touches no engine state.
 */
#include "ge/drv/api/text.h"

#include "ge/drv/api/settings.h"
#include "ge/drv/blit.h"
#include "ge/drv/surfaces.h"

namespace vemo::ge {
namespace {

constexpr u32 kLongestLayout = 250;
constexpr u32 kBlendBySourceAlpha = 2;
constexpr u32 kOpaque = 0xFF;
constexpr GfxColour kBackgroundIntensity = 0xFF010101;
constexpr ColourKey kBackgroundKey{.enable = true, .format = GFX_FORMAT_ARGB8888, .start = 0, .end = 0x01010101};
constexpr GfxVertex kBoldOffsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool FollowsLayout(const GfxFont& font, const GfxText& text) {
    return HasAny(text.flags, GFX_TEXT_LAYOUT) && font.boxes != nullptr;
}

bool IsScaled(const GfxText& text) {
    return HasAny(text.flags, GFX_TEXT_SCALED);
}

u32 StretchFlag(const GfxText& text) {
    return IsScaled(text) ? u32{kBlitStretch} : 0;
}

// How much less than its width a glyph advances.
s32 Overlap(const GfxText& text, s32 whenNarrow, s32 whenWide) {
    // Narrow wins when both flags are set. With a gap of 2, a glyph 10 wide advances 8 when narrow
    // and 12 when wide, as callers pass the wide amount negated.
    if (HasAny(text.flags, GFX_TEXT_NARROW)) {
        return whenNarrow;
    }
    return HasAny(text.flags, GFX_TEXT_WIDE) ? whenWide : 0;
}

// A glyph's pixel values become the text's colour in even steps of alpha.
void LoadIntensities(InstancePrivate& self, u32 glyphFormat, GfxColour colour) {
    if (glyphFormat <= GFX_FORMAT_INDEX4) {
        const u32 bitsPerPixel = 1u << glyphFormat;
        const u32 brightest = (1u << bitsPerPixel) - 1;
        // Level 0 is the background and is set below for every format. With 4 bits per pixel the
        // brightest level is 15, so level 5 gets alpha 255 * 5 / 15 = 85.
        for (u32 level = brightest; level > 0; --level) {
            KApi_GFX_SetIntensity_U02(self, level, GFX_FORMAT_ARGB8888, WithAlpha(colour, kOpaque * level / brightest));
        }
    }
    KApi_GFX_SetIntensity_U02(self, 0, GFX_FORMAT_ARGB8888, kBackgroundIntensity);
}

Status SelectGlyph(InstancePrivate& self, const GfxFont& font, u16 glyph) {
    return KDrv_GE_SetSrcBuffer(self.drv, {font.address + u64{font.bytesPerGlyph} * glyph, font.pitch, font.format});
}

// A glyph that is clipped away, or starts where the engine cannot draw, is no failure.
void BlitGlyph(InstancePrivate& self, GfxRect source, GfxVertex at, Size size, u32 flags) {
    // Positions are signed: a bold copy of a glyph at x = 0 starts at -1, which as a u16 would
    // become 65535.
    if (std::in_range<u16>(at.x) && std::in_range<u16>(at.y)) {
        KDrv_GE_BitBltEX(self.drv, source, {static_cast<u16>(at.x), static_cast<u16>(at.y), size.width, size.height},
                         flags);
    }
}

GfxRect WholeGlyph(const GfxFont& font) {
    return {0, 0, static_cast<u16>(font.width), static_cast<u16>(font.height)};
}

Status DrawEvenlySpaced(InstancePrivate& self, const GfxFont& font, const StringCopy& string, const GfxText& text) {
    const Size size = SizeOf(IsScaled(text) ? text.box : WholeGlyph(font));
    GfxVertex pen{text.box.x, text.box.y};
    for (u32 index = 0; index < string.size(); ++index) {
        if (const Status status = SelectGlyph(self, font, string[index]); status != Status::Ok) {
            return status;
        }
        BlitGlyph(self, WholeGlyph(font), pen, size, StretchFlag(text));
        pen.x += size.width - Overlap(text, text.gap, -text.gap);
    }
    return Status::Ok;
}

bool IsPlacedByOffset(const GfxLayoutEntry& entry) {
    return entry.dx != 0 || entry.dy != 0;
}

// Answers the width that the glyph took.
u16 DrawLayoutEntry(InstancePrivate& self, const GfxFont& font, const GfxText& text, const GfxLayoutEntry& entry,
                    GfxVertex pen) {
    GfxRect source = WholeGlyph(font);
    if (!IsPlacedByOffset(entry)) {
        source.x = entry.sourceX;
        source.width = entry.width;
    }
    Size size = SizeOf(source);
    if (IsScaled(text)) {
        // The division comes first, so glyphs grow by whole factors: a font 12 wide in a box 30
        // wide scales by 2, and a strip of 7 pixels takes 14. CanDraw has ruled out a font size of
        // zero here.
        size = {Saturate<u16>(size.width * (text.box.width / font.width)),
                Saturate<u16>(size.height * (text.box.height / font.height))};
    }
    const u32 flags = StretchFlag(text) | GFX_GetBltFlags(self);
    BlitGlyph(self, source, pen, size, flags);
    if (HasAny(text.flags, GFX_TEXT_BOLD)) {
        for (const GfxVertex& offset : kBoldOffsets) {
            BlitGlyph(self, source, {pen.x + offset.x, pen.y + offset.y}, size, flags);
        }
    }
    return size.width;
}

Status DrawLaidOut(InstancePrivate& self, const GfxFont& font, const StringCopy& string, const GfxText& text) {
    const std::span<const GfxLayoutEntry> entries(text.layout, std::min(string.size(), kLongestLayout));
    const s32 overlap = Overlap(text, static_cast<s8>(text.gap), -text.spacing);
    GfxVertex pen{text.box.x, text.box.y};
    s32 leftmost = pen.x;
    for (size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].glyph == GFX_NO_GLYPH) {
            continue;
        }
        if (const Status status = SelectGlyph(self, font, entries[index].glyph); status != Status::Ok) {
            return status;
        }
        const u16 width = DrawLayoutEntry(self, font, text, entries[index], pen);
        // The offset counts from the pen of the glyph just drawn, not from its end. With the pen
        // at 100, a dx of -4 and an unscaled font 16 wide, the next glyph starts at 96 and
        // leftmost becomes 112. An overlap of 2 would then put the pen at 96 + 16 - 2 = 110, so it
        // goes to 112 instead.
        if (index + 1 < entries.size() && IsPlacedByOffset(entries[index + 1])) {
            pen = {pen.x + entries[index + 1].dx, text.box.y + entries[index + 1].dy};
            leftmost = pen.x + WholeGlyph(font).width;
        } else {
            pen = {std::max(pen.x + width - overlap, leftmost), text.box.y};
        }
    }
    return Status::Ok;
}

}  // namespace

StringCopy::StringCopy(const void* string, u32 encoding) : _encoding(encoding) {
    // The bound is tested before the character is read, so an unterminated string is read for 256
    // bytes at most. The terminator is not copied, and bytes past the length stay uninitialised.
    while (_length < _bytes.size() / encoding && CharacterAt(string, encoding, _length) != 0) {
        ++_length;
    }
    std::memcpy(_bytes.data(), string, _length * encoding);
}

bool CanDraw(const GfxFont& font, const GfxText& text) {
    const bool hasSize = font.width != 0 && font.height != 0;
    return IsValid(font.valid) && (hasSize || !(FollowsLayout(font, text) && IsScaled(text)));
}

Status KApi_GFX_TextOut_U02(InstancePrivate& self, const GfxFont& font, const StringCopy& string, const GfxText& text) {
    if (!CanDraw(font, text)) {
        return Status::NoFont;
    }
    if (FollowsLayout(font, text) && text.layout == nullptr) {
        return Status::BadParameter;
    }
    KApi_GFX_SetAlpha_U02(self, {.enable = true, .coefficient = kBlendBySourceAlpha, .constant = AlphaOf(text.colour)});
    LoadIntensities(self, font.format, text.colour);
    ColourKey key = kBackgroundKey;
    KApi_GFX_SetSrcColorKey_U02(self, key);
    // The status is kept until the key is off again, which has to happen after a failed loop too.
    const Status status = (FollowsLayout(font, text) ? DrawLaidOut : DrawEvenlySpaced)(self, font, string, text);
    key.enable = false;
    KApi_GFX_SetSrcColorKey_U02(self, key);
    return status;
}

Status KApi_GFX_CharacterOut_U02(InstancePrivate& self, const GfxCharacter& character, const GfxText& text) {
    if (const Status status = KDrv_GE_SetSrcBuffer(self.drv, {character.address, character.pitch, character.format});
        status != Status::Ok) {
        return status;
    }
    const GfxRect source{static_cast<u16>(character.sourceX), static_cast<u16>(character.sourceY),
                         static_cast<u16>(character.width), static_cast<u16>(character.height)};
    // Unlike BlitGlyph, this passes the blit's status on, so a character outside the clip is
    // reported.
    return KDrv_GE_BitBltEX(self.drv, source, text.box, StretchFlag(text) | GFX_GetBltFlags(self));
}

u32 MeasureText(const GfxFont& font, const void* string, u32 encoding, const GfxText& text) {
    const auto widthOf = [&](u16 character) -> u32 {
        if (IsScaled(text)) {
            return text.box.width;
        }
        return FollowsLayout(font, text) ? font.boxes[character].advance : font.width;
    };
    const s32 overlap = Overlap(text, static_cast<s8>(text.gap), static_cast<s8>(-text.gap));
    // Starting from one overlap makes up for the last glyph, which has no neighbour: three glyphs
    // of 10 with an overlap of 2 make 2 + 3 * 8 = 26. A negative overlap wraps in the unsigned sum
    // and still comes out right: -2 + 3 * 12 = 34.
    u32 length = overlap;
    for (size_t index = 0; const u16 character = CharacterAt(string, encoding, index); ++index) {
        length += widthOf(character) - overlap;
    }
    return length;
}

}  // namespace vemo::ge
