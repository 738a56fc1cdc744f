#include "ge/drv/api/colour.h"

#include "base/registers.h"

namespace vemo::ge {
namespace {

// The channels of the two packed formats are small numbers, in the low bits of the caller's bytes. In the first,
// the red byte holds two of them.
constexpr Bits kLowPair{0, 1};
constexpr Bits kHighPair{2, 3};

struct Packed2266 {
    static constexpr Bits kBlue{0, 5};
    static constexpr Bits kGreen{6, 11};
    static constexpr Bits kSecondPair{12, 13};
    static constexpr Bits kFirstPair{14, 15};
};

struct Packed1555 {
    static constexpr Bits kBlue{0, 4};
    static constexpr Bits kGreen{5, 9};
    static constexpr Bits kRed{10, 14};
    static constexpr Bits kMarker = Bit(15);
};

constexpr u32 kOpaque = 0xFF;
constexpr u32 kAlphaBitOnly = 0x80;

// Cut to so many bits and widened again, as the engine does with a pixel that it reads.
constexpr u32 Requantised(u8 channel, u32 bits) {
    return (channel >> (8 - bits) << (8 - bits)) + (channel >> bits);
}

// A small number in the top bits of a channel.
constexpr u32 AtTop(u32 value, u32 bits) {
    return value << (8 - bits);
}

constexpr GfxColour InBothHalves(u32 pixel) {
    return pixel << 16 | pixel;
}

GfxColour Spread2266(GfxColour colour) {
    const u8 pairs = RedOf(colour);
    return Argb(AtTop(kLowPair.Get(pairs), 2), AtTop(kHighPair.Get(pairs), 2), AtTop(GreenOf(colour), 6),
                AtTop(BlueOf(colour), 6));
}

GfxColour Spread1555(GfxColour colour, u32 alpha) {
    return Argb(alpha, AtTop(RedOf(colour), 5), AtTop(GreenOf(colour), 5), AtTop(BlueOf(colour), 5));
}

}  // namespace

GfxColour GFX_ConvertRGB2DBFmt(u32 format, GfxColour colour) {
    const u8 alpha = AlphaOf(colour);
    const u8 red = RedOf(colour);
    const u8 green = GreenOf(colour);
    const u8 blue = BlueOf(colour);
    switch (format) {
    case GFX_FORMAT_INDEX8:
        return Argb(blue, blue, blue, blue);
    case GFX_FORMAT_PACKED2266:
        return InBothHalves(Packed2266::kFirstPair.Put(kLowPair.Get(red)) |
                            Packed2266::kSecondPair.Put(kHighPair.Get(red)) | Packed2266::kGreen.Put(green) |
                            Packed2266::kBlue.Put(blue));
    case GFX_FORMAT_PACKED1555:
        return InBothHalves(Packed1555::kMarker.Put(1) | Packed1555::kRed.Put(red) | Packed1555::kGreen.Put(green) |
                            Packed1555::kBlue.Put(blue));
    case GFX_FORMAT_RGB565:
        return Argb(alpha, Requantised(red, 5), Requantised(green, 6), Requantised(blue, 5));
    case GFX_FORMAT_ARGB1555:
    case GFX_FORMAT_ALTERNATE1555:
        return Argb(alpha != 0 ? kOpaque : 0, Requantised(red, 5), Requantised(green, 5), Requantised(blue, 5));
    case GFX_FORMAT_ARGB4444:
    case GFX_FORMAT_ALTERNATE4444:
        return Argb(Requantised(alpha, 4), Requantised(red, 4), Requantised(green, 4), Requantised(blue, 4));
    default:
        return colour;
    }
}

GfxColour GFX_ConvertRGB2PCFmt(u32 format, GfxColour colour) {
    switch (format) {
    case GFX_FORMAT_PACKED2266:
        return Spread2266(colour);
    case GFX_FORMAT_PACKED1555:
        return Spread1555(colour, kAlphaBitOnly);
    default:
        return GFX_ConvertRGB2DBFmt(format, colour);
    }
}

GfxColour FillColour(u32 format, GfxColour colour) {
    switch (format) {
    case GFX_FORMAT_PACKED2266:
        return Spread2266(colour);
    case GFX_FORMAT_PACKED1555:
        return Spread1555(colour, kOpaque);
    default:
        return colour;
    }
}

}  // namespace vemo::ge
