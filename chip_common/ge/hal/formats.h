// What this engine can do, and with which pixel formats.
#pragma once

#include "ge/hal/status.h"

namespace vemo::ge {

struct ChipProperties {
    GfxMultiPixelCaps multiPixelCaps;
    bool hasMultiPixelMode;
    bool hasBlitModeSwitch;
    u8 reportedSwitch;
    bool hasTwoSourceBlit;
    GfxDownScaleCaps downScaleCaps;
    u8 downScaleShift;  // the largest reduction, as a power of two
};

extern const ChipProperties g_GeChipPro;

struct FormatCaps {
    u32 format;
    u8 addressAlignment;
    u8 pitchAlignment;
    u8 multiPixelAlignment;
    u8 bytesPerPixel;
    u8 pixelsPerUnit;
};

// `use` is a GFX_USE_*. The record is filled for a refused format too.
Status GE_GetFmtCaps(u32 format, u32 use, FormatCaps& caps);

// The engine's code for a format that GE_GetFmtCaps accepts.
u32 HardwareFormat(u32 format);

constexpr u8 AlphaOf(GfxColour colour) {
    return static_cast<u8>(colour >> 24);
}
constexpr u8 RedOf(GfxColour colour) {
    return static_cast<u8>(colour >> 16);
}
constexpr u8 GreenOf(GfxColour colour) {
    return static_cast<u8>(colour >> 8);
}
constexpr u8 BlueOf(GfxColour colour) {
    return static_cast<u8>(colour);
}
// Each channel is cut to its low byte.
constexpr GfxColour Argb(u32 alpha, u32 red, u32 green, u32 blue) {
    return alpha << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}
constexpr GfxColour WithAlpha(GfxColour colour, u32 alpha) {
    return Argb(alpha, RedOf(colour), GreenOf(colour), BlueOf(colour));
}

}  // namespace vemo::ge
