// Text: glyphs are blitted one by one, and take their colours from the intensity table.
#pragma once

#include <cstring>

#include "ge/drv/api/instance.h"

namespace vemo::ge {

constexpr bool IsKnownEncoding(u32 encoding) {
    return encoding == GFX_ENCODING_8BIT || encoding == GFX_ENCODING_16BIT;
}

// Of a string in a known encoding, whose code is also its number of bytes to a character.
inline u16 CharacterAt(const void* string, u32 encoding, size_t index) {
    const u8* bytes = static_cast<const u8*>(string) + index * encoding;
    if (encoding == GFX_ENCODING_8BIT) {
        return *bytes;
    }
    u16 character = 0;
    std::memcpy(&character, bytes, sizeof character);
    return character;
}

// The first 256 bytes of a caller's string, which must be in a known encoding.
class StringCopy {
public:
    StringCopy(const void* string, u32 encoding);

    u32 size() const { return _length; }
    u16 operator[](u32 index) const { return CharacterAt(_bytes.data(), _encoding, index); }

private:
    std::array<u8, 256> _bytes;
    u32 _encoding;
    u32 _length = 0;
};

// Of the callbacks' `valid` word.
constexpr bool IsValid(u32 word) {
    return static_cast<u8>(word) != 0;
}

// A font without a size cannot be scaled to a box.
bool CanDraw(const GfxFont& font, const GfxText& text);

Status KApi_GFX_TextOut_U02(InstancePrivate& self, const GfxFont& font, const StringCopy& string, const GfxText& text);
Status KApi_GFX_CharacterOut_U02(InstancePrivate& self, const GfxCharacter& character, const GfxText& text);
// In pixels, for a terminated string in a known encoding.
u32 MeasureText(const GfxFont& font, const void* string, u32 encoding, const GfxText& text);

}  // namespace vemo::ge
