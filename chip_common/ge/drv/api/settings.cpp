/*
 * Translates settings for the driver and keeps in the instance those that later calls read back. A
 * code is checked by UpTo or the coefficient table, which yield nothing when it is out of range,
 * and OrElse then logs it and puts a replacement in its place. The kept copies serve the blit
 * flags, the switching of alpha blending and the constant alpha that two blending units share.
 * Drawing is bracketed by a begin and an end, counted in the instance.
 */
#include "ge/drv/api/settings.h"

#include "base/caller.h"
#include "ge/drv/api/colour.h"
#include "ge/drv/blit.h"
#include "ge/drv/messages.h"
#include "ge/drv/palette.h"
#include "ge/drv/surfaces.h"
#include "ge/hal/blender.h"

namespace vemo::ge {
namespace {

constexpr const char* kDebugTag = "[GFXDBG]";
constexpr u32 kFirstQuietLevel = 2;
constexpr u32 kMostQuarterTurns = 3;
constexpr u32 kLastAlphaCompareOperation = 1;
constexpr u8 kEngineCoefficients[kLastBlendCode + 1] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 15, 12, 13, 14};

// Those of the conversion mode are checked in this order, and a bad one takes the value of the one before it.
constexpr size_t kConversionCheckOrder[] = {0, 1, 2, 4, 3};

// The limit is inclusive: with last = 1, codes 0 and 1 pass and 2 gives nothing.
std::optional<u32> UpTo(u32 last, u32 code) {
    return code <= last ? std::optional(code) : std::nullopt;
}

// Looks the caller's code up, so 4 becomes 8 and 12 becomes 15. The bound check must come before
// the index.
std::optional<u32> GFX_MapBlendCoef(u32 coefficient) {
    return coefficient <= kLastBlendCode ? std::optional<u32>(kEngineCoefficients[coefficient]) : std::nullopt;
}

std::optional<u32> GFX_MapAlphaSrc(u32 source) {
    return UpTo(kLastBlendCode, source);
}

// The debug level decides only whether the error is logged, at levels 0 and 1; the replacement
// happens at every level.
u32 OrElse(const InstancePrivate& self, std::optional<u32> code, u32 replacement = 0, Caller caller = {}) {
    if (!code && self.debugLevel < kFirstQuietLevel) {
        GE_API_PRINT("%s%s %d, ERROR: %08x\n", kDebugTag, caller.function, caller.line, Raw(Status::BadParameter));
    }
    return code.value_or(replacement);
}

// Splits the address into two words: 0x123456780 gives low 0x23456780 and high 1. SurfaceOf in the
// fire info code joins them again.
void Describe(const Surface& surface, GfxBuffer& buffer) {
    buffer.addressLow = static_cast<u32>(surface.address);
    buffer.addressHigh = static_cast<u32>(surface.address >> 32);
    buffer.pitch = surface.pitch;
    buffer.format = surface.format;
}

}  // namespace

// A quarterTurns above 3 contributes no bits, so such a blit is not rotated. The value is neither
// logged nor corrected here.
u32 GFX_GetBltFlags(const InstancePrivate& self) {
    const auto flagIf = [](bool condition, u32 flag) { return condition ? flag : 0; };
    return flagIf(self.drawOutsideClip, kBlitOutsideClip) | flagIf(self.sourceMirror.x, kBlitMirrorSourceX) |
           flagIf(self.sourceMirror.y, kBlitMirrorSourceY) | flagIf(self.destinationMirror.x, kBlitMirrorDestinationX) |
           flagIf(self.destinationMirror.y, kBlitMirrorDestinationY) | flagIf(self.nearest, kBlitNearest) |
           flagIf(self.quarterTurns <= kMostQuarterTurns, kBlitQuarterTurns.Put(self.quarterTurns));
}

// Asks the driver what is set now, whereas the exported KApi_GFX_GetBufferInfo answers from the
// recorded state.
void KApi_GFX_GetBufferInfo_U02(InstancePrivate& self, GfxBuffer& source, GfxBuffer& destination) {
    Surface from;
    Surface to;
    KDrv_GE_GetBufferInfo(self.drv, from, to);
    Describe(from, source);
    Describe(to, destination);
}

// The corners are inclusive and the driver wants a size, hence the + 1: left 10 and right 19 give
// width 10, and equal corners give one pixel.
void KApi_GFX_SetClip_U02(InstancePrivate& self, Clip clip) {
    const auto [left, top] = clip.topLeft;
    const auto [right, bottom] = clip.bottomRight;
    KDrv_GE_SetClipWindow(self.drv,
                          {left, top, static_cast<u16>(right - left + 1), static_cast<u16>(bottom - top + 1)});
}

// Undoes the conversion in the setter: x 10 and width 10 give right 19. A width of 0 gives a right
// edge one below x, which wraps to 65535 when x is 0.
Clip KApi_GFX_GetClip_U02(InstancePrivate& self) {
    const auto [x, y, width, height] = KDrv_GE_GetClipWindow(self.drv);
    return {{x, y}, {static_cast<u16>(x + width - 1), static_cast<u16>(y + height - 1)}};
}

void KApi_GFX_SetStrBltSckType_U02(InstancePrivate& self, StretchKey key) {
    KDrv_GE_SetStrBltSckType(self.drv, key.type, key.colour);
}

void KApi_GFX_Set_Line_Pattern_U02(InstancePrivate& self, LinePattern pattern) {
    self.linePattern = pattern;
    KDrv_GE_SetLinePattern(self.drv, pattern);
}

void SetDither(InstancePrivate& self, bool enable) {
    self.dither = enable;
    KDrv_GE_SetDither(self.drv, enable);
}

// Both ends of the key range are converted with the key's own format before they reach the driver.
// A bad operation becomes 0 while the enable flag goes through unchanged.
void KApi_GFX_SetSrcColorKey_U02(InstancePrivate& self, const ColourKey& key) {
    KDrv_GE_SetSrcColorKey(self.drv, key.enable, OrElse(self, UpTo(kLastKeyOperation, key.operation)),
                           GFX_ConvertRGB2DBFmt(key.format, key.start), GFX_ConvertRGB2DBFmt(key.format, key.end));
}

void KApi_GFX_SetDstColorKey_U02(InstancePrivate& self, const ColourKey& key) {
    KDrv_GE_SetDstColorKey(self.drv, key.enable, OrElse(self, UpTo(kLastKeyOperation, key.operation)),
                           GFX_ConvertRGB2DBFmt(key.format, key.start), GFX_ConvertRGB2DBFmt(key.format, key.end));
}

void KApi_GFX_SetAlpha_U02(InstancePrivate& self, const AlphaBlending& alpha) {
    // Mapped ahead of the driver calls, so when both codes are bad the coefficient is logged
    // before the source.
    const u32 coefficient = OrElse(self, GFX_MapBlendCoef(alpha.coefficient));
    KDrv_GE_SetAlphaConst(self.drv, alpha.constant);
    KDrv_GE_SetAlphaSrc(self.drv, OrElse(self, GFX_MapAlphaSrc(alpha.source)));
    KDrv_GE_SetAlphaBlend(self.drv, alpha.enable, coefficient);
}

void SetAndKeepAlpha(InstancePrivate& self, const AlphaBlending& alpha) {
    self.constantAlpha = alpha.constant;
    // Bad codes turn into 0 silently here, because the call at the end maps the same codes again
    // and logs them. Using OrElse in both places would report each error twice.
    self.blendCoefficient = GFX_MapBlendCoef(alpha.coefficient).value_or(0);
    self.alphaSource = GFX_MapAlphaSrc(alpha.source).value_or(0);
    // The two blending units share one register for their constant alpha.
    self.dfbColour = WithAlpha(self.dfbColour, alpha.constant);
    KApi_GFX_SetAlpha_U02(self, alpha);
}

// The kept coefficient is already an engine code and must not be mapped again: the caller's 4 is
// kept as 8, and a second mapping would turn that back into 4.
void KApi_GFX_EnableAlphaBlending_U02(InstancePrivate& self, bool enable) {
    KDrv_GE_SetAlphaBlend(self.drv, enable, self.blendCoefficient);
}

void KApi_GFX_SetAlphaCmp_U02(InstancePrivate& self, SwitchedOperation compare) {
    KDrv_GE_SetAlphaCmp(self.drv, compare.enable, OrElse(self, UpTo(kLastAlphaCompareOperation, compare.operation)));
}

void KApi_GFX_SetROP2_U02(InstancePrivate& self, SwitchedOperation raster) {
    KDrv_GE_SetROP2(self.drv, raster.enable, OrElse(self, GFX_MapAlphaSrc(raster.operation)));
}

// Unlike the code-checking setters, this one can fail: the driver's status for the index and
// converted colour goes back to the caller.
Status KApi_GFX_SetIntensity_U02(InstancePrivate& self, u32 index, u32 format, GfxColour colour) {
    return KDrv_GE_SetIntensity(self.drv, index, GFX_ConvertRGB2DBFmt(format, colour));
}

void KApi_GFX_SetDFBBldOP_U02(InstancePrivate& self, u32 sourceOperation, u32 destinationOperation) {
    KDrv_GE_SetDFBBldOP(self.drv, sourceOperation, destinationOperation);
}

void KApi_GFX_SetDFBBldConstColor_U02(InstancePrivate& self, GfxColour colour) {
    KDrv_GE_SetDFBBldConstColor(self.drv, colour);
}

void KApi_GFX_SetDFBBldFlags_U02(InstancePrivate& self, u16 flags) {
    KDrv_GE_SetDFBBldFlags(self.drv, flags);
}

// Keeps the colour so that SetAndKeepAlpha can later replace its alpha alone.
// KApi_GFX_SetDFBBldConstColor_U02 by itself reaches only the driver and leaves the kept colour as
// it was.
void SetDfbBlending(InstancePrivate& self, const DfbBlending& dfb) {
    self.dfbColour = dfb.colour;
    KDrv_GE_EnableDFBBlending(self.drv, dfb.enable);
    KApi_GFX_SetDFBBldOP_U02(self, dfb.sourceOperation, dfb.destinationOperation);
    KApi_GFX_SetDFBBldConstColor_U02(self, dfb.colour);
    KApi_GFX_SetDFBBldFlags_U02(self, dfb.flags);
}

void KApi_GFX_SetAlpha_ARGB1555_U02(InstancePrivate& self, u8 alpha) {
    KDrv_GE_SetAlpha_ARGB1555(self.drv, alpha);
}

u8 KApi_GFX_GetAlpha_ARGB1555_U02(InstancePrivate& self) {
    return KDrv_GE_GetAlpha_ARGB1555(self.drv);
}

void KApi_GFX_SetAlphaThr_ARGB1555_U02(InstancePrivate& self, u8 threshold) {
    KDrv_GE_SetAlphaThr_ARGB1555(self.drv, threshold);
}

u8 KApi_GFX_GetAlphaThr_ARGB1555_U02(InstancePrivate& self) {
    return KDrv_GE_GetAlphaThr_ARGB1555(self.drv);
}

void KApi_GFX_SetDC_CSC_FMT_U02(InstancePrivate& self, ConversionMode mode) {
    u32 previous = 0;
    for (const size_t part : kConversionCheckOrder) {
        // The limit follows from the width of the part's register field: one bit allows up to 1,
        // two bits up to 3. If part 1 is one bit wide, a mode starting {1, 7} becomes {1, 1}.
        const u32 largest = (1u << reg::kConversionModeParts[part].Width()) - 1;
        mode[part] = OrElse(self, UpTo(largest, mode[part]), previous);
        // Takes the corrected value, so a run of bad parts all inherit the last good one, or 0 if
        // there was none.
        previous = mode[part];
    }
    KDrv_GE_SetYUVMode(self.drv, mode);
}

Status KApi_GFX_SetPaletteOpt_U02(InstancePrivate& self, PaletteRange range) {
    // A reversed range counts as empty and succeeds without touching the driver. Otherwise both
    // ends are included: 0 to 255 loads 256 entries, 5 to 5 loads one.
    if (range.first > range.last) {
        return Status::Ok;
    }
    return KDrv_GE_SetPalette(self.drv, range.first, range.last - range.first + 1, range.entries);
}

Status KApi_GFX_BeginDraw_U02(InstancePrivate& self) {
    // A hung engine is refused before the resource is requested. The count rises only once the
    // resource is held, so a failed begin needs no end.
    if (self.drv.hal.hung || !GE_Get_Resource(self.drv)) {
        return Status::Failed;
    }
    ++self.beginCount;
    return Status::Ok;
}

Status KApi_GFX_EndDraw_U02(InstancePrivate& self) {
    if (self.beginCount == 0) {
        return Status::NotBegun;
    }
    // The count drops before the release and stays dropped if that fails. Two begins need two
    // ends; a third end answers NotBegun and releases nothing.
    --self.beginCount;
    return GE_Free_Resource(self.drv) ? Status::Ok : Status::Failed;
}

Status KApi_GFX_SetVCmdBuffer_U02(InstancePrivate& self, QueueBuffer buffer) {
    // kOversizeQueueCode itself still passes this check; only larger codes become 0. Whatever the
    // driver then refuses is reported as plain Failed.
    buffer.sizeCode = OrElse(self, UpTo(kOversizeQueueCode, buffer.sizeCode));
    return KDrv_GE_SetVCmdBuffer(self.drv, buffer) == Status::Ok ? Status::Ok : Status::Failed;
}

void KApi_GFX_SetDbgLevel_U02(InstancePrivate& self, u32 level) {
    // Stored first, so the new level decides whether this very change is announced.
    self.debugLevel = level;
    if (level < kFirstQuietLevel) {
        GE_API_PRINT("%s, Set DBG LEVEL to %d \n", kDebugTag, level);
    }
}

void KApi_GFX_SetHK_U02(InstancePrivate& self, bool on) {
    KDrv_GE_Set_SetHK(self.drv, on);
}

bool KApi_GFX_GetHK_U02(InstancePrivate& self) {
    return KDrv_GE_Get_GetHK(self.drv);
}

void KApi_GFX_GetDBGInfo_U02(InstancePrivate& self, GfxDebugInfo& info) {
    KDrv_GE_GetInfo(self.drv, info);
}

}  // namespace vemo::ge
