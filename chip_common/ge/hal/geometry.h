// How the engine maps a source onto a destination: scaling, turning and the pixel mode.
#pragma once

#include "ge/hal/engine.h"

namespace vemo::ge {

enum BlitFlags : u32 {
    kBlitTrapezoidHorizontal = 0x40,
    kBlitTrapezoidVertical = 0x80,
    kBlitMayOverlap = 0x100,
    kBlitStretch = 0x200,
    kBlitOutsideClip = 0x400,
    kBlitMirrorSourceX = 0x1000,
    kBlitMirrorSourceY = 0x2000,
    kBlitMirrorDestinationX = 0x4000,
    kBlitMirrorDestinationY = 0x8000,
    kBlitTurns = 0x30000,
    kBlitNearest = 0x100000,
    kBlitOwnScale = 0x2000000,

    kBlitMirrorSource = kBlitMirrorSourceX | kBlitMirrorSourceY,
    // With any of these there is no order of copying that is safe in place.
    kBlitNeverInPlace = kBlitStretch | kBlitOutsideClip | kBlitMirrorSource | kBlitTurns,
};
constexpr Bits kBlitQuarterTurns{16, 17};

constexpr bool HasAny(u32 flags, u32 wanted) {
    return (flags & wanted) != 0;
}

struct Size {
    u16 width;
    u16 height;

    constexpr bool operator==(const Size&) const = default;
};

constexpr Size SizeOf(GfxRect rect) {
    return {rect.width, rect.height};
}

void GE_SetBltScaleCoeff(u16 perMille);
u16 GE_GetBltScaleCoeff();
GfxScale GE_CalcBltScaleRatio(const GeHalContext& hal, Size source, Size destination);
// Writes the scale that the flags ask for, and leaves it in `scale`. It may widen the destination.
Status GE_SetBltScaleRatio(GeHalContext& hal, Size source, GfxRect& destination, u32 flags, GfxScale& scale);

void GE_SetRotate(GeHalContext& hal, u32 quarterTurns);
// Whether the engine can do this blit with several pixels a clock.
bool GE_NonOnePixelModeCaps(const GeHalContext& hal, Size source, Size destination);
void GE_SetOnePixelMode(GeHalContext& hal, bool enable);
void HAL_GE_EnableCalcSrc_WidthHeight(GeHalContext& hal, bool enable);
// Ends the rows at the edge of the clip window.
void HAL_GE_AdjustDstWin(GeHalContext& hal, bool reversed);

}  // namespace vemo::ge
