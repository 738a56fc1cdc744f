// The planes and their windows. A plane's number is one that RgnGopTransId gave; a window's is checked here, and a
// setter fails for one that the plane does not have, but for the x offset's.
#pragma once

#include <array>
#include <span>

#include "rgn/hal/gop.h"

namespace vemo::rgn {

struct GwinSettings {
    bool enabled;
    SourceFormat format;
    Rect area;
    BusAddr buffer;
    u32 xOffset;
    u32 pitch;
    bool perPixelAlpha;
    // Of the ARGB1555 pixels, by their alpha bit. The first is the constant alpha too, as it is in the hardware.
    std::array<u8, 2> alpha;
};

struct BaseWindow {
    Rect source;
    Rect destination;

    bool operator==(const BaseWindow&) const = default;
};

struct CscSettings {
    u32 type;
    std::array<u16, VEMO_RGN_CSC_COEFFICIENTS> coefficients;

    bool operator==(const CscSettings&) const = default;
};

struct GopSettings {
    BaseWindow base;
    bool baseRefused;
    ColorKey key;
    // The last one written, which holds for all the windows.
    SourceFormat format;
    std::array<GwinSettings, kMostGwins> gwins;
    VemoRgnVideoTiming timing;
    CscSettings csc;
};

const GopSettings& PlaneSettings(u32 gop);

void DrvGopRgnInit();
void DrvGopRgnInitByType(u32 type);
void DrvGopSetBindOsd();

bool DrvGopSetStretchWindowSize(u32 gop, const BaseWindow& base);
void DrvGopSetColorKey(u32 gop, ColorKey key);
void DrvGopSetAlphaZeroOpaque(u32 gop, bool enable, bool constantAlpha, SourceFormat format);

// Kept, but this chip's planes have no use for them.
void DrvGopSetVideoTimingInfo(u32 gop, const VemoRgnVideoTiming& timing);
bool DrvGopSetCscConfig(u32 gop, u32 type, std::span<const u16> coefficients);
void DrvGopSetMirror();
void DrvGopSetFlip();

bool DrvGopRgnSetEnable(Gwin gwin, bool enable);
bool DrvGopIsOnlyEnabledGwin(Gwin gwin);
bool DrvGopSetSrcFmt(Gwin gwin, SourceFormat format);
bool DrvGopSetGwinSizeWithoutFmt(Gwin gwin, Rect area);
bool DrvGopSetMemPitchDirect(Gwin gwin, u32 bytes);
bool DrvGopUpdateBase(Gwin gwin, BusAddr buffer);
bool DrvGopUpdateBufferXoffset(Gwin gwin, u32 pixels);
bool DrvGopSetAlphaBlending(Gwin gwin, bool perPixel, u8 constantAlpha);
bool DrvGopSetArgb1555Alpha(Gwin gwin, bool alphaBit, u8 alpha);

}  // namespace vemo::rgn
