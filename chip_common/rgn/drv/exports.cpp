// The exported calls that change a cover or a plane.
#include "rgn/drv/clock.h"
#include "rgn/drv/cover.h"
#include "rgn/drv/gop.h"
#include "rgn/drv/osd.h"
#include "rgn/drv/result.h"
#include "rgn/hal/log.h"

using namespace vemo;
using namespace vemo::rgn;

namespace {

constexpr u32 kColorInverseBlocks = 8;

// By VemoRgnPixelFormat.
constexpr SourceFormat kSourceFormats[] = {
    SourceFormat::Argb1555, SourceFormat::Argb4444, SourceFormat::I2,       SourceFormat::I4,
    SourceFormat::I8,       SourceFormat::Rgb565,   SourceFormat::Argb8888, SourceFormat::Uv8y8,
};

// Runs a change, which may answer whether it was accepted, on the attach point's plane.
template <typename Change>
s32 OnPlane(u32 point, Change change) {
    const std::optional<u32> gop = RgnGopTransId(point);
    if (!gop) {
        return kFailure;
    }
    if constexpr (std::is_void_v<decltype(change(*gop))>) {
        change(*gop);
        return DrvRgnUpdateReg();
    } else {
        return DrvRgnUpdateReg(change(*gop));
    }
}

Rect RectOf(const VemoRgnWindow& window) {
    return Rect::Of(window.x, window.y, window.width, window.height);
}

}  // namespace

s32 VEMO_RGN_CoverSetWindow(u32 cover, u32 window, u32 x, u32 y, u32 width, u32 height) {
    return DrvRgnUpdateReg(DrvCoverSetWinSize(cover, window, Rect::Of(x, y, width, height)));
}

s32 VEMO_RGN_CoverSetColor(u32 cover, u32 window, u32 color) {
    const Color bytes{static_cast<u8>(color >> 16), static_cast<u8>(color >> 8), static_cast<u8>(color)};
    return DrvRgnUpdateReg(DrvCoverSetColor(cover, window, bytes));
}

s32 VEMO_RGN_CoverEnable(u32 cover, u32 window) {
    return DrvRgnUpdateReg(DrvCoverSetEnableWin(cover, window, true));
}

s32 VEMO_RGN_CoverDisable(u32 cover, u32 window) {
    return DrvRgnUpdateReg(DrvCoverSetEnableWin(cover, window, false));
}

s32 VEMO_RGN_CoverCheckAvailable(u32 cover) {
    return ResultOf(DrvCoverCheckAvailable(cover));
}

s32 VEMO_RGN_GopCheckAvailable(u32 point) {
    return ResultOf(RgnGopTransId(point).has_value());
}

s32 VEMO_RGN_GopSetBaseWindow(u32 point, const VemoRgnWindow* source, const VemoRgnWindow* destination) {
    if (source == nullptr || destination == nullptr) {
        return kFailure;
    }
    const BaseWindow base{RectOf(*source), RectOf(*destination)};
    return OnPlane(point, [&](u32 gop) { return DrvGopSetStretchWindowSize(gop, base); });
}

s32 VEMO_RGN_GopGwinSetPixelFormat(u32 point, u32 gwin, u32 format) {
    if (format >= std::size(kSourceFormats)) {
        return kFailure;
    }
    return OnPlane(point, [&](u32 gop) { return DrvGopSetSrcFmt({gop, gwin}, kSourceFormats[format]); });
}

s32 VEMO_RGN_GopGwinSetWindow(u32 point, u32 gwin, u32 width, u32 height, u32 pitch, u32 x, u32 y) {
    return OnPlane(point, [&](u32 gop) {
        return DrvGopSetGwinSizeWithoutFmt({gop, gwin}, Rect::Of(x, y, width, height)) &&
               DrvGopSetMemPitchDirect({gop, gwin}, pitch);
    });
}

s32 VEMO_RGN_GopGwinSetBuffer(u32 point, u32 gwin, BusAddr address) {
    return OnPlane(point, [&](u32 gop) { return DrvGopUpdateBase({gop, gwin}, address); });
}

s32 VEMO_RGN_GopGwinSetBufferXoffset(u32 point, u32 gwin, u32 offset) {
    return OnPlane(point, [&](u32 gop) { return DrvGopUpdateBufferXoffset({gop, gwin}, offset); });
}

s32 VEMO_RGN_GopGwinEnable(u32 point, u32 gwin) {
    return OnPlane(point, [&](u32 gop) {
        if (!DrvGopRgnSetEnable({gop, gwin}, true)) {
            return false;
        }
        DrvOsdSetEnable(point, true);
        return true;
    });
}

s32 VEMO_RGN_GopGwinDisable(u32 point, u32 gwin) {
    const std::optional<u32> gop = RgnGopTransId(point);
    if (!gop) {
        return kFailure;
    }
    if (DrvGopIsOnlyEnabledGwin({*gop, gwin})) {
        RGN_TRACE(kTraceDriver, "%s %d: Disable OSD\n");
        DrvOsdSetEnable(point, false);
    }
    return DrvRgnUpdateReg(DrvGopRgnSetEnable({*gop, gwin}, false));
}

s32 VEMO_RGN_GopSetPalette(u32 point, u8 c1, u8 c2, u8 c3, u8 c4, u8 index) {
    constexpr u8 kLastIndex = 255;
    return OnPlane(point, [&](u32 gop) {
        if (index == 0) {
            DrvRgnOsSetGopClkEnable(point, gop);
        }
        HalGopSetPaletteRiu(gop, {index, {c1, c2, c3, c4}});
        if (index == kLastIndex) {
            DrvRgnOsSetGopClkDisable(point);
        }
    });
}

s32 VEMO_RGN_GopSetColorkey(u32 point, bool enable, u8 red, u8 green, u8 blue) {
    return OnPlane(point, [&](u32 gop) { DrvGopSetColorKey(gop, {enable, {red, green, blue}}); });
}

s32 VEMO_RGN_GopSetAlphaType(u32 point, u32 gwin, u32 type, u8 constantAlpha) {
    if (type > VEMO_RGN_ALPHA_PER_PIXEL) {
        return kFailure;
    }
    const bool perPixel = type == VEMO_RGN_ALPHA_PER_PIXEL;
    return OnPlane(point, [&](u32 gop) { return DrvGopSetAlphaBlending({gop, gwin}, perPixel, constantAlpha); });
}

s32 VEMO_RGN_GopSetArgb1555AlphaVal(u32 point, u32 gwin, u32 alphaBit, u8 alpha) {
    if (alphaBit > 1) {
        return kFailure;
    }
    return OnPlane(point, [&](u32 gop) { return DrvGopSetArgb1555Alpha({gop, gwin}, alphaBit != 0, alpha); });
}

s32 VEMO_RGN_GopSetAlphaZeroOpaque(u32 point, bool enable, bool constantAlpha, u32 format) {
    if (format >= std::size(kSourceFormats)) {
        return kFailure;
    }
    return OnPlane(point,
                   [&](u32 gop) { DrvGopSetAlphaZeroOpaque(gop, enable, constantAlpha, kSourceFormats[format]); });
}

s32 VEMO_RGN_GopSetOutputFormat(u32 point, u32 format) {
    return OnPlane(point, [&](u32 gop) { HalGopSetOutputFormat(gop, format != 0); });
}

s32 VEMO_RGN_GopSetMirFlip(u32 point, u32 /*flags*/) {
    return OnPlane(point, [](u32) {
        DrvGopSetMirror();
        DrvGopSetFlip();
    });
}

s32 VEMO_RGN_GopSetVideoTimingInfo(u32 point, const VemoRgnVideoTiming* timing) {
    if (timing == nullptr) {
        return kFailure;
    }
    return OnPlane(point, [&](u32 gop) { DrvGopSetVideoTimingInfo(gop, *timing); });
}

s32 VEMO_RGN_GopSetCscConfig(u32 point, const VemoRgnCscConfig* config) {
    if (config == nullptr || config->coefficients == nullptr) {
        return kFailure;
    }
    const std::span coefficients(config->coefficients, config->count);
    return OnPlane(point, [&](u32 gop) { return DrvGopSetCscConfig(gop, config->type, coefficients); });
}

s32 VEMO_RGN_GopSetColorInverseEnable(u32 point, bool /*enable*/) {
    return ResultOf(DrvOsdAcceptsColorInverse(point));
}

s32 VEMO_RGN_GopSetColorInverseParam(u32 point, u32 block, const VemoRgnColorInverseParam* param) {
    return ResultOf(DrvOsdAcceptsColorInverse(point) && block < kColorInverseBlocks && param != nullptr);
}

s32 VEMO_RGN_GopSetColorInverseUpdate(u32 point) {
    return ResultOf(DrvOsdAcceptsColorInverse(point));
}

s32 VEMO_RGN_GopWriteColorInverseData(u32 point, u32 /*block*/, u32 count, const u32* data) {
    return ResultOf(DrvOsdAcceptsColorInverse(point) && (data != nullptr || count == 0));
}

s32 VEMO_RGN_GopReadColorInverseData(u32 point, u32 /*block*/, u32 count, u32* data) {
    return ResultOf(DrvOsdAcceptsColorInverse(point) && (data != nullptr || count == 0));
}
