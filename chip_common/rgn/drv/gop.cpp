/*
 * Programs the GOP planes and their windows through the HAL and keeps a copy of what each was
 * given, so that a setter can skip a write that would change nothing. Window setters first check
 * the window's number, then compare with the copy, then write. Once writes have been lost, a
 * matching copy no longer counts as programmed and the value is written again. The init calls
 * write without comparing, which brings hardware and copy to one known state; the proc output
 * reads that copy through PlaneSettings.
 */
#include "rgn/drv/gop.h"

#include <algorithm>
#include <utility>

#include "rgn/drv/remembered.h"

namespace vemo::rgn {
namespace {

constexpr u8 kOpaque = 0xFF;

constinit std::array<GopSettings, kGopCount> _tGopLocSettings{};

// Null for a window that the plane does not have.
GwinSettings* _DrvGopTransGwinId(Gwin gwin, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    // The plane's number is tested first, so GwinCount and the table index below only see a plane
    // that the HAL accepted. The default arguments are evaluated at the call, so the log line
    // names the setter and not this helper.
    const bool exists = HalGopCheckIdSupport(gwin.gop) && gwin.index < GwinCount(gwin.gop);
    return CheckId(exists, caller, line) ? &_tGopLocSettings[gwin.gop].gwins[gwin.index] : nullptr;
}

// Shared body of the setters that keep one value per window. It fails only for a window that the
// plane lacks; a value that is already programmed counts as success without a call of `program`.
// Caller and line are passed on so that both log lines name the setter.
template <typename T>
bool Change(Gwin gwin, T GwinSettings::*setting, T value, void (*program)(Gwin, T),
            const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    GwinSettings* settings = _DrvGopTransGwinId(gwin, caller, line);
    if (settings != nullptr && Changes(settings->*setting, value, caller, line)) {
        program(gwin, value);
    }
    return settings != nullptr;
}

void _DrvGopGwinInit(Gwin gwin) {
    GwinSettings& settings = _tGopLocSettings[gwin.gop].gwins[gwin.index];
    settings = {};
    settings.format = SourceFormat::I8;
    settings.alpha = {kOpaque, kOpaque};

    HalGopSetEnableGwin(gwin, false);
    HalGopSetGwinSrcFmt(gwin.gop, settings.format);
    HalGopUpdateGwinParam(gwin, settings.format, settings.area, settings.buffer);
    HalGopSetArgb1555Alpha(gwin, false, 0);
    HalGopSetArgb1555Alpha(gwin, true, kOpaque);
    // Has to follow the two ARGB1555 writes. The constant alpha and the alpha of bit 0 are one
    // value in the hardware, so the 0 written for bit 0 above ends as 0xFF here, which is what the
    // copy says with {0xFF, 0xFF}.
    HalGopSetAlphaBlending(gwin, true, kOpaque);
}

// Timing and CSC settings are left as they are, so they survive a new init; everything else of the
// plane starts over, including all of its windows.
void _DrvGopInit(u32 gop) {
    GopSettings& settings = _tGopLocSettings[gop];
    settings.base = {};
    settings.baseRefused = false;
    settings.key = {};
    settings.format = SourceFormat::I8;

    HalGopUpdateParam(gop, settings.base.source);
    HalGopSetColorKey(gop, settings.key, WhichKey::First);
    HalGopSetColorKey(gop, settings.key, WhichKey::Second);
    for (u32 index = 0; index < GwinCount(gop); ++index) {
        _DrvGopGwinInit({gop, index});
    }
}

}  // namespace

const GopSettings& PlaneSettings(u32 gop) {
    return _tGopLocSettings[gop];
}

void DrvGopRgnInit() {
    DrvGopRgnInitByType(VEMO_RGN_GOP_VIDEO);
    DrvGopRgnInitByType(VEMO_RGN_GOP_DISPLAY);
}

// Also serves as the reset at shutdown, where the lifecycle calls run it with direct writes.
void DrvGopRgnInitByType(u32 type) {
    for (u32 gop = 0; gop < kGopCount; ++gop) {
        if (HalGopTransGopIdToType(gop) == type) {
            _DrvGopInit(gop);
        }
    }
}

void DrvGopSetBindOsd() {
    for (u32 gop = 0; gop < kGopCount; ++gop) {
        HalGopBindOsd(gop);
    }
}

bool DrvGopSetStretchWindowSize(u32 gop, const BaseWindow& base) {
    GopSettings& settings = _tGopLocSettings[gop];
    // The window is stored before the HAL is asked, so a refused one is remembered too.
    // baseRefused keeps the answer: asking for the same window again writes nothing and still
    // returns false, unless writes were lost, when the HAL is asked anew.
    if (Changes(settings.base, base)) {
        settings.baseRefused = !HalGopSetStretchWindowSize(gop, base.source, base.destination);
    }
    return !settings.baseRefused;
}

void DrvGopSetColorKey(u32 gop, ColorKey key) {
    if (Changes(_tGopLocSettings[gop].key, key)) {
        HalGopSetColorKey(gop, key, WhichKey::First);
    }
}

void DrvGopSetAlphaZeroOpaque(u32 gop, bool enable, bool constantAlpha, SourceFormat format) {
    HalGopSetAlphaInvert(gop, HalGopCheckAlphaZeroOpaque(gop, enable, constantAlpha, format));
}

void DrvGopSetVideoTimingInfo(u32 gop, const VemoRgnVideoTiming& timing) {
    _tGopLocSettings[gop].timing = timing;
}

bool DrvGopSetCscConfig(u32 gop, u32 type, std::span<const u16> coefficients) {
    constexpr u32 kUnknownType = VEMO_RGN_CSC_YUV_TO_RGB + 1;
    const int count = static_cast<int>(coefficients.size());
    if (count != VEMO_RGN_CSC_COEFFICIENTS) {
        RGN_WARN("%s %d, CoefNum(%d) != %d\n", count, VEMO_RGN_CSC_COEFFICIENTS);
        return false;
    }
    if (type >= kUnknownType) {
        RGN_WARN("%s %d, CscType(%d) is Not Support\n", kUnknownType);
        return false;
    }
    CscSettings csc{type, {}};
    std::ranges::copy(coefficients, csc.coefficients.begin());
    // Stores the new settings every time and only uses the old ones to trace a real change. No
    // register is touched.
    if (std::exchange(_tGopLocSettings[gop].csc, csc) != csc) {
        RGN_TRACE(kTraceDriver, "%s %d, Csc:%d, Num:%d\n", type, count);
    }
    return true;
}

void DrvGopSetMirror() {
    RGN_TRACE(kTraceWrites, "%s %d: Not support\n");
}

void DrvGopSetFlip() {
    RGN_TRACE(kTraceWrites, "%s %d: Not support\n");
}

bool DrvGopRgnSetEnable(Gwin gwin, bool enable) {
    return Change(gwin, &GwinSettings::enabled, enable, HalGopSetEnableGwin);
}

bool DrvGopIsOnlyEnabledGwin(Gwin gwin) {
    const auto& gwins = _tGopLocSettings[gwin.gop].gwins;
    if (gwin.index >= GwinCount(gwin.gop)) {
        return false;
    }
    const bool enabled = gwins[gwin.index].enabled;
    // The window itself is taken out of the count. If it is the only one on, 1 > 1 is false and
    // the answer is true. If it is off and so are the others, 0 > 0 is false, and the answer is
    // true only after lost writes.
    const bool othersEnabled = std::ranges::count(gwins, true, &GwinSettings::enabled) > (enabled ? 1 : 0);
    // After lost writes, a window that is remembered as off may still be on.
    return !othersEnabled && !IsProgrammed(enabled, false);
}

bool DrvGopSetSrcFmt(Gwin gwin, SourceFormat format) {
    GwinSettings* settings = _DrvGopTransGwinId(gwin);
    if (settings == nullptr) {
        return false;
    }
    // Remembered only once the plane has taken it, so that a refused format is refused again.
    SourceFormat planeFormat = _tGopLocSettings[gwin.gop].format;
    // Compares against a local copy, because Changes stores the new value before the HAL has
    // agreed to it. With the plane at I8, a refused format ends up in planeFormat alone, and the
    // next request for it reaches the HAL again.
    if (Changes(planeFormat, format) && !HalGopSetGwinSrcFmt(gwin.gop, format)) {
        return false;
    }
    _tGopLocSettings[gwin.gop].format = settings->format = format;
    return true;
}

bool DrvGopSetGwinSizeWithoutFmt(Gwin gwin, Rect area) {
    GwinSettings* settings = _DrvGopTransGwinId(gwin);
    if (settings == nullptr) {
        return false;
    }
    // Never skipped: the same pixels are other bus words after a change of format.
    settings->area = area;
    HalGopSetGwinSize(gwin, area, settings->format);
    return true;
}

bool DrvGopSetMemPitchDirect(Gwin gwin, u32 bytes) {
    return Change(gwin, &GwinSettings::pitch, bytes, HalGopSetGwinMemPitchDirect);
}

bool DrvGopUpdateBase(Gwin gwin, BusAddr buffer) {
    return Change(gwin, &GwinSettings::buffer, buffer, HalGopUpdateBase);
}

// A window that the plane does not have is passed over in silence, and the call still succeeds.
bool DrvGopUpdateBufferXoffset(Gwin gwin, u32 pixels) {
    return gwin.index >= GwinCount(gwin.gop) || Change(gwin, &GwinSettings::xOffset, pixels, HalGopUpdateBaseXoffset);
}

bool DrvGopSetAlphaBlending(Gwin gwin, bool perPixel, u8 constantAlpha) {
    GwinSettings* settings = _DrvGopTransGwinId(gwin);
    if (settings == nullptr) {
        return false;
    }
    u8& remembered = settings->alpha[0];
    // With per-pixel alpha the constant plays no part in the comparison and is not remembered. In
    // constant mode both have to match: going from 0x80 to 0x40 writes, a second 0x40 does not.
    if (IsProgrammed(settings->perPixelAlpha, perPixel) && (perPixel || remembered == constantAlpha)) {
        return true;
    }
    settings->perPixelAlpha = perPixel;
    if (!perPixel) {
        remembered = constantAlpha;
    }
    HalGopSetAlphaBlending(gwin, !perPixel, constantAlpha);
    return true;
}

bool DrvGopSetArgb1555Alpha(Gwin gwin, bool alphaBit, u8 alpha) {
    GwinSettings* settings = _DrvGopTransGwinId(gwin);
    if (settings == nullptr) {
        return false;
    }
    // Entry 0 is shared with the constant alpha: after a constant alpha of 0x80, setting bit 0 to
    // 0x80 is skipped. An array element has no member pointer, so Change cannot be used here.
    if (!IsProgrammed(settings->alpha[alphaBit], alpha)) {
        settings->alpha[alphaBit] = alpha;
        HalGopSetArgb1555Alpha(gwin, alphaBit, alpha);
    }
    return true;
}

}  // namespace vemo::rgn
