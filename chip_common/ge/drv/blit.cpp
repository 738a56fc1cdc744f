/*
 * Turns a copy request into register writes and starts the engine on it. KDrv_GE_BitBltEX checks
 * the request, settles the scale, and then writes formats, geometry and modes. WriteGeometry does
 * not write the start command but returns it, because storing it sets the engine going and so must
 * come last. The surfaces and the clip are taken from the driver context, so they have to be set
 * before the call. Trapezoid destinations branch off to their own function.
 */
#include "ge/drv/blit.h"

#include "ge/drv/messages.h"
#include "ge/drv/palette.h"
#include "ge/drv/surfaces.h"
#include "ge/drv/trapezoid.h"
#include "ge/hal/fixed_point.h"

namespace vemo::ge {
namespace {

constexpr u32 kLastStretchKeyType = 2;

// How the engine walks along one axis.
struct Walk {
    u16 source;
    // Both ends are inclusive, and after one reversal start is the larger of the two.
    u16 start;
    u16 end;
    bool sourceReversed = false;
    bool destinationReversed = false;

    void ReverseDestination() {
        destinationReversed = true;
        std::swap(start, end);
    }
};

struct Extent {
    u16 position;
    u16 length;
};

Walk PlanWalk(Extent source, Extent destination, bool inPlace, bool mirrorSource, bool mirrorDestination) {
    // The sum is made in a wider type and capped at 65535. CheckRequest has refused zero lengths,
    // so end is not below start here.
    Walk walk{source.position, destination.position, Saturate<u16>(destination.position + destination.length - 1)};
    // Moving 10..13 to 12..15 forwards would overwrite 12 and 13 before they were read, so the
    // source walks down from 13 and the destination from 15 to 12. A move towards lower positions
    // needs no reversal, and each axis decides for itself.
    if (inPlace && destination.position > source.position) {
        // From the far edge, so that every pixel is read before it is overwritten.
        walk.source += source.length - 1;
        walk.sourceReversed = true;
        walk.ReverseDestination();
    }
    walk.sourceReversed |= mirrorSource;
    if (mirrorDestination) {
        walk.ReverseDestination();
    }
    return walk;
}

// These are not the corners of the turned rectangle, but the form in which the engine wants them.
void WriteTurnedCorners(GeDrvContext& drv, GfxRect destination, u32 quarterTurns) {
    const auto [x, y, width, height] = destination;
    const auto at = [x = x, y = y](s32 right, s32 down) {
        return GfxPoint{static_cast<u16>(x + right), static_cast<u16>(y + down)};
    };
    // Each case spans the unturned width and height, starting from a shifted corner. For a 4 by 3
    // rectangle at (10, 20), one quarter turn gives (12, 20) to (15, 22), two give (13, 22) to
    // (16, 24), and the default gives (10, 23) to (13, 25).
    switch (quarterTurns) {
    case 1:
        return WriteCorners(drv, at(height - 1, 0), at(height + width - 2, height - 1));
    case 2:
        return WriteCorners(drv, at(width - 1, height - 1), at(2 * width - 2, 2 * height - 2));
    default:
        return WriteCorners(drv, at(0, width - 1), at(width - 1, height + width - 2));
    }
}

Status CheckRequest(const GeDrvContext& drv, GfxRect source, GfxRect destination, u32 flags) {
    if (source.width == 0 || source.height == 0 || destination.width == 0 || destination.height == 0) {
        return Status::BadParameter;
    }
    // A turned blit does not cover the destination rectangle as given, so testing that rectangle
    // against the clip would say nothing about it.
    if (!HasAny(flags, kBlitOutsideClip | kBlitTurns) && !Area::Of(destination).Meets(drv.clip)) {
        return Status::OutsideClip;
    }
    // The two flags contradict each other, and the pair is refused whether or not the rectangles
    // really meet.
    if (HasAny(flags, kBlitMayOverlap) && HasAny(flags, kBlitNeverInPlace)) {
        return Status::Overlap;
    }
    if (HasAny(flags, kBlitOutsideClip) && HasAny(flags, kBlitMirrorSource | kBlitTurns)) {
        return Status::ClipConflict;
    }
    return Status::Ok;
}

bool IsInPlace(const GeDrvContext& drv, GfxRect source, GfxRect destination, u32 flags) {
    // Without the caller's flag an overlap is not looked for, and the blit runs forwards. Two
    // surfaces count as the same when their base addresses are equal.
    return HasAny(flags, kBlitMayOverlap) && drv.source.surface.address == drv.destination.surface.address &&
           Area::Of(source).Meets(Area::Of(destination));
}

bool Stretches(u32 flags) {
    return HasAny(flags, kBlitStretch | kBlitOwnScale);
}

// Writes where the blit reads and draws, and answers the command that starts it.
Setting WriteGeometry(GeDrvContext& drv, GfxRect source, GfxRect destination, u32 flags, bool inPlace) {
    const Walk alongX = PlanWalk({source.x, source.width}, {destination.x, destination.width}, inPlace,
                                 HasAny(flags, kBlitMirrorSourceX), HasAny(flags, kBlitMirrorDestinationX));
    const Walk alongY = PlanWalk({source.y, source.height}, {destination.y, destination.height}, inPlace,
                                 HasAny(flags, kBlitMirrorSourceY), HasAny(flags, kBlitMirrorDestinationY));
    if (const u32 turns = kBlitQuarterTurns.Get(flags); turns != 0) {
        GE_SetRotate(drv.hal, turns);
        WriteTurnedCorners(drv, destination, turns);
    } else {
        WriteCorners(drv, {alongX.start, alongY.start}, {alongX.end, alongY.end});
        HAL_GE_AdjustDstWin(drv.hal, alongX.destinationReversed);
    }

    const ShadowBank registers = Registers(drv);
    registers.Write(reg::kSourceX, alongX.source);
    registers.Write(reg::kSourceY, alongY.source);
    registers.Write(reg::kSourceWidth, source.width);
    registers.Write(reg::kSourceHeight, source.height);
    return reg::kPrimitive(reg::Primitive::Blit) | reg::kStretch(Stretches(flags)) |
           reg::kNearestSampling(Stretches(flags) && HasAny(flags, kBlitNearest)) |
           reg::kSourceXReversed(alongX.sourceReversed) | reg::kSourceYReversed(alongY.sourceReversed) |
           reg::kDestinationXReversed(alongX.destinationReversed) |
           reg::kDestinationYReversed(alongY.destinationReversed);
}

bool IsArgb1555(u32 format) {
    return format == GFX_FORMAT_ARGB1555 || format == GFX_FORMAT_ARGB1555_OUTPUT;
}

void PrepareFormats(GeDrvContext& drv) {
    const ShadowBank registers = Registers(drv);
    const u32 from = drv.source.surface.format;
    const u32 to = drv.destination.surface.format;

    // A fill leaves the destination's format in the source's place.
    const Setting formats = reg::kSource.format(HardwareFormat(from)) | reg::kDestination.format(HardwareFormat(to));
    if ((registers.Read(formats.reg) & formats.mask) != formats.value) {
        registers.Set(formats);
    }
    // The mark has to be set before GE_RestorePalette is called with this context.
    if (from == GFX_FORMAT_INDEX8 && to != GFX_FORMAT_INDEX8) {
        drv.paletteDirty = true;
    }
    GE_RestorePalette(drv);
    // Equal formats need no conversion, and the two ARGB1555 codes count as equal. Dithering is
    // only switched off here, never on.
    if (from == to || (IsArgb1555(from) && IsArgb1555(to))) {
        registers.Set(reg::kDither, false);
    }
}

void WriteModes(GeDrvContext& drv, u32 flags, const GfxScale& scale) {
    const ShadowBank registers = Registers(drv);
    // The queue switches are read back and stored with the value they had, so that changing the
    // blit modes leaves them alone.
    registers.Store(reg::kQueueSwitches(registers.Get(reg::kQueueSwitches)) | reg::kStretchOn(Stretches(flags)) |
                    reg::kDrawOutsideClip(HasAny(flags, kBlitOutsideClip)) |
                    reg::kBlitMode(drv.hal.chip->hasBlitModeSwitch));
    // A turned blit is left out even when both ratios are one.
    const bool oneToOne = scale.ratioX == kFixedOne && scale.ratioY == kFixedOne;
    HAL_GE_EnableCalcSrc_WidthHeight(drv.hal, oneToOne && !HasAny(flags, kBlitTurns));
}

void StartInPixelMode(GeDrvContext& drv, Setting command, bool onePixel) {
    // The mode changes for this one command only. If the register says true and the blit needs
    // false, it is set to false, the command is stored, and true is put back; when both agree,
    // nothing but the command is written.
    const bool switched = Registers(drv).Get(reg::kOnePixelMode) != onePixel;
    if (switched) {
        GE_SetOnePixelMode(drv.hal, onePixel);
    }
    Registers(drv).Store(command);
    if (switched) {
        GE_SetOnePixelMode(drv.hal, !onePixel);
    }
}

}  // namespace

Status KDrv_GE_BitBltEX(GeDrvContext& drv, GfxRect source, GfxRect destination, u32 flags, const GfxScale* ownScale) {
    if (const Status status = CheckRequest(drv, source, destination, flags); status != Status::Ok) {
        return status;
    }
    const bool inPlace = IsInPlace(drv, source, destination, flags);
    // A request that CheckRequest refuses leaves the earlier transform in place, while the
    // refusals below come after it has been reset.
    ResetTransform(drv);
    if (HasAny(flags, kBlitOwnScale) && ownScale == nullptr) {
        return Status::BadParameter;
    }
    if (!Stretches(flags) && SizeOf(source) != SizeOf(destination)) {
        return Status::SizeMismatch;
    }
    // Works on a copy, so the caller's record stays unchanged.
    GfxScale scale = ownScale != nullptr ? *ownScale : GfxScale{};
    if (const Status status = GE_SetBltScaleRatio(drv.hal, SizeOf(source), destination, flags, scale);
        status != Status::Ok) {
        return status;
    }

    PrepareFormats(drv);
    const Setting command = WriteGeometry(drv, source, destination, flags, inPlace);
    WriteModes(drv, flags, scale);
    StartInPixelMode(drv, command, !GE_NonOnePixelModeCaps(drv.hal, SizeOf(source), SizeOf(destination)));
    return Status::Ok;
}

Status KDrv_GE_BitBltEX(GeDrvContext& drv, const GfxDrawRect& draw, u32 flags, const GfxScale* scale) {
    const GfxTrapezoid& to = draw.destination;
    if (HasAny(flags, kBlitTrapezoidHorizontal | kBlitTrapezoidVertical)) {
        return KDrv_GE_BitBltEX_Trape(drv, draw.source, to, flags, scale);
    }
    // For a plain rectangle width1 carries the height: width0 = 40 and width1 = 30 mean 40 by 30.
    return KDrv_GE_BitBltEX(drv, draw.source, {to.x0, to.y0, to.width0, to.width1}, flags, scale);
}

void KDrv_SetBltScaleCoeff(u16 perMille) {
    GE_SetBltScaleCoeff(perMille);
}

u16 KDrv_GetBltScaleCoeff() {
    return GE_GetBltScaleCoeff();
}

void KDrv_GE_SetStrBltSckType(GeDrvContext& drv, u32 type, GfxColour colour) {
    GE_WaitIdle(drv.hal);
    // Types 0 to 2 are accepted. Another one is logged and replaced by 0, and the colour is still
    // written.
    if (type > kLastStretchKeyType) {
        GE_DRV_PRINT("[%s] ERROR Stretch Type\n", __func__);
        type = 0;
    }
    Registers(drv).Set(reg::kStretchKeyColour, colour);
    Registers(drv).Set(reg::kStretchKeyType, type);
}

void KDrv_GE_SetOnePixelMode(GeDrvContext& drv, bool enable) {
    GE_SetOnePixelMode(drv.hal, enable);
}

void KDrv_GE_SetItalic(GeDrvContext& drv, u8 startLow, u8 startHigh, u8 step) {
    Registers(drv).Store(reg::kItalicStartLow(startLow) | reg::kItalicStartHigh(startHigh));
    Registers(drv).Store(reg::kItalicStep(step));
}

}  // namespace vemo::ge
