// The ten GOP planes and their windows. The caller has checked the numbers with HalGopCheckIdSupport and GwinCount.
// Every change ends with the trigger that makes the hardware take it over at the next frame.
#pragma once

#include "rgn/hal/types.h"

// How full a plane's fetch buffer may get before it asks for the bus; 0 leaves the choice to the driver.
extern "C" u32 gGopDmaThd;

namespace vemo::rgn {

constexpr u32 kGopCount = 10;
constexpr u32 kMostGwins = 8;
// The plane that the picture processor, the lens-distortion engine and scaler port 5 share.
constexpr u32 kSharedGop = 5;

struct Gwin {
    u32 gop;
    u32 index;
};

enum class SourceFormat : u8 {
    I8,
    I4,
    I2,
    Argb1555,
    Argb4444,
    Rgb1555,
    Rgb565,
    Argb2266,
    Argb8888,
    Abgr8888,
    Yv7y8,
    Uv8y8,
    Rgba5551,
    Rgba4444,
};

struct ColorKey {
    bool enable;
    Color color;

    bool operator==(const ColorKey&) const = default;
};

// Only the UI planes have a second.
enum class WhichKey { First, Second };

struct PaletteEntry {
    u8 index;
    u8 bytes[4];
};

bool HalGopCheckIdSupport(u32 gop);
VemoRgnGopType HalGopTransGopIdToType(u32 gop);
u32 GwinCount(u32 gop);
// Which of the clocks of the planes' device-tree node drives the plane.
u32 HalGopGetClkNum(u32 gop);

// Resets the plane and sets it up for a progressive picture.
void HalGopUpdateParam(u32 gop, Rect area);
// Routes the plane as the binding says.
void HalGopBindOsd(u32 gop);
void HalGopSetOutputFormat(u32 gop, bool yuv);
// False when a UI plane is asked to shrink. It has the new source window then, at the old scale.
bool HalGopSetStretchWindowSize(u32 gop, Rect source, Rect destination);
void HalGopSetColorKey(u32 gop, ColorKey key, WhichKey which);
// Answers whether the plane's alpha must be inverted for 0 to mean opaque (or, without `enable`, transparent).
bool HalGopCheckAlphaZeroOpaque(u32 gop, bool enable, bool constantAlpha, SourceFormat format);
void HalGopSetAlphaInvert(u32 gop, bool invert);
// Direct, and in need of the plane's clock.
void HalGopSetPaletteRiu(u32 gop, const PaletteEntry& entry);

// For all the plane's windows. False, with nothing written, when the plane cannot show the format.
bool HalGopSetGwinSrcFmt(u32 gop, SourceFormat format);
// Sets the window up as opaque, with lines that follow one another without a gap.
void HalGopUpdateGwinParam(Gwin gwin, SourceFormat format, Rect area, BusAddr buffer);
void HalGopSetGwinSize(Gwin gwin, Rect area, SourceFormat format);
void HalGopSetGwinMemPitchDirect(Gwin gwin, u32 bytes);
void HalGopUpdateBase(Gwin gwin, BusAddr buffer);
void HalGopUpdateBaseXoffset(Gwin gwin, u32 pixels);
void HalGopSetEnableGwin(Gwin gwin, bool enable);
void HalGopSetAlphaBlending(Gwin gwin, bool constant, u8 alpha);
void HalGopSetArgb1555Alpha(Gwin gwin, bool alphaBit, u8 alpha);

}  // namespace vemo::rgn
