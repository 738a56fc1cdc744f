/*
 * Draws lines, rectangles and ovals by filling the engine's registers and storing the primitive's
 * type last. Lines and rectangles are first checked, so that a refused one leaves the registers
 * alone; then BeginPrimitive sees to the palette and the transform. A wide line becomes several
 * parallel passes, and an oval becomes a stack of horizontal lines whose widths come from
 * TraceArc.
 */
#include "ge/drv/primitives.h"

#include "ge/drv/gradient.h"
#include "ge/drv/palette.h"
#include "ge/drv/surfaces.h"
#include "ge/hal/geometry.h"

namespace vemo::ge {
namespace {

// The slope is the shorter side over the longer one, so it never exceeds 1 and one integer bit is
// enough.
constexpr FixedFormat kLineSlopeFormat{1, kFractionBits};
// The engine ends a line by its length; the end corner has to lie this far beyond.
constexpr s32 kLineOvershoot = 2;
constexpr u32 kSolidPattern = 0x3F;

void BeginPrimitive(GeDrvContext& drv) {
    GE_RestorePalette(drv);
    ResetTransform(drv);
}

void WriteColourSteps(GeDrvContext& drv, const reg::ColourSteps& steps, const ColourDelta& delta) {
    const ShadowBank registers = Registers(drv);
    registers.Set(steps.red, delta.red);
    registers.Set(steps.green, delta.green);
    registers.Set(steps.blue, delta.blue);
    // With its sign, 4 integer bits and 11 fraction bits, the alpha step fills a whole 16-bit
    // register, so it is written whole, not as a field.
    registers.Write(steps.alpha, delta.alpha);
}

// A line along one of the two axes.
struct LineAxis {
    // Counts steps, not pixels: 10 to 14 gives 4, and DrawLinePasses adds 1 to get the five
    // pixels.
    s32 Length() const { return AbsDiff(from, to); }
    bool IsReversed() const { return from > to; }
    // A line from 10 to 14 gets the end 16, and one from 14 to 10 gets 8. Near the edges the end
    // is held: from 5 to 1 it stays 1, since going further would fall below 0.
    u16 Overshoot() const {
        if (from < to) {
            return Saturate<u16>(to + kLineOvershoot);
        }
        return static_cast<u16>(to < kLineOvershoot ? to : to - kLineOvershoot);
    }

    s32 from;
    s32 to;
    Reg start;
    Reg end;
};

void DrawLinePasses(GeDrvContext& drv, const LineAxis& major, const LineAxis& minor, u32 width, bool gradient) {
    const ShadowBank registers = Registers(drv);
    // Each pass moves the line by one along the minor axis, and the limit keeps the last one
    // within kLastCoordinate. A line whose minor coordinates are 20 and 22, with width 3, is drawn
    // from 20, 21, 22 and 23.
    const u32 lastPass = std::min<u32>(width, kLastCoordinate - std::max(minor.from, minor.to));
    registers.Write(major.start, major.from);
    registers.Write(major.end, major.Overshoot());
    for (u32 pass = 0; pass <= lastPass; ++pass) {
        registers.Write(reg::kLineLength, Saturate<u16>(major.Length() + 1));
        registers.Write(minor.start, minor.from + pass);
        registers.Write(minor.end, minor.to + pass);
        HAL_GE_AdjustDstWin(drv.hal, major.IsReversed());
        registers.Store(reg::kPrimitive(reg::Primitive::Line) | reg::kLineReversed(major.IsReversed()) |
                        reg::kLineGradient(gradient));
    }
}

// Answers the gradient that is left: there is none along a side of one pixel.
Gradient WriteFillGradient(GeDrvContext& drv, GfxRect rect, GfxColour start, GfxColour end, Gradient wanted) {
    // The x steps lead from `start` to this corner and the y steps from there to `end`, so
    // together they arrive at `end` in the bottom right. On a 30 by 40 diagonal, a channel going
    // from 0 to 100 has 100 * 900 / 2500 = 36 here, which leaves 64 for the way down.
    GfxColour topRight = wanted.alongX ? end : start;
    if (wanted.alongX && wanted.alongY) {
        topRight = DiagonalCornerColour(start, end, rect.width, rect.height);
    }
    const Gradient gradient{wanted.alongX && rect.width > 1, wanted.alongY && rect.height > 1};
    if (gradient.alongX) {
        // A row of n pixels has n - 1 steps between its first and last.
        WriteColourSteps(drv, reg::kStepsAlongX, GE_CalcColorDelta(start, topRight, rect.width - 1));
    }
    if (gradient.alongY) {
        WriteColourSteps(drv, reg::kStepsAlongY, GE_CalcColorDelta(topRight, end, rect.height - 1));
    }
    return gradient;
}

// Walks a quarter of an ellipse from the end of one radius, a pixel at a time along the other, for as long as the
// outline runs more along than across. `visit` gets each point's two distances from the centre.
template <typename Visit>
void TraceArc(s64 radiusAcross, s64 radiusAlong, Visit visit) {
    const s64 acrossSquared = radiusAcross * radiusAcross;
    const s64 alongSquared = radiusAlong * radiusAlong;
    // The walk keeps one less than the current radius, which is why across + 1 appears in the
    // loop's condition.
    s64 across = radiusAcross - 1;
    s64 error = 0;
    for (s64 along = 0; along * acrossSquared < (across + 1) * alongSquared; ++along) {
        visit(along, across);
        // The error grows with each step along and shrinks with each step inwards; the walk moves
        // in once the error exceeds half of what that step takes away. Radii of 5 and 5 give the
        // points (0, 4), (1, 4), (2, 4) and (3, 3).
        error += (2 * along + 1) * acrossSquared;
        const s64 gainOfStepInwards = (2 * across + 1) * alongSquared;
        if (2 * error > gainOfStepInwards) {
            error -= gainOfStepInwards;
            --across;
        }
    }
}

// A row with no addressable part is skipped, so an oval may hang over the edge.
void DrawOvalRow(GeDrvContext& drv, const Area& row) {
    const std::optional<GfxRect> line = AddressablePart(row);
    if (!line) {
        return;
    }
    WriteCorners(drv, {line->x, line->y}, {Saturate<u16>(row.right), Saturate<u16>(line->y + 1)});
    Registers(drv).Write(reg::kLineLength, line->width);
    HAL_GE_AdjustDstWin(drv.hal, false);
    Registers(drv).Store(reg::kPrimitive(reg::Primitive::Line));
}

}  // namespace

Status KDrv_GE_DrawLine(GeDrvContext& drv, GfxPoint from, GfxPoint to, GfxColour start, GfxColour end, bool gradient,
                        u32 width) {
    const Area bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
    // The bounds cover the line itself but not the passes beside it, so a wider line is not judged
    // by them.
    if (width == 1 && !bounds.Meets(drv.clip)) {
        return Status::OutsideClip;
    }
    const LineAxis x{from.x, to.x, reg::kStartX, reg::kEndX};
    const LineAxis y{from.y, to.y, reg::kStartY, reg::kEndY};
    // The longer side becomes the major axis; equal sides go to x, but a single point counts as
    // steep. From (10, 10) to (14, 20) the sides are 4 and 10, so y is major and the slope is 0.4.
    const bool steep = x.Length() < y.Length() || x.Length() == 0;
    const LineAxis& major = steep ? y : x;
    const LineAxis& minor = steep ? x : y;
    const auto slope = static_cast<s32>(GE_Divide2Fixed(minor.Length(), major.Length(), kLineSlopeFormat));

    BeginPrimitive(drv);
    // The slope's sign comes from the minor axis alone; the major axis's direction goes into
    // kLineReversed with each pass.
    Registers(drv).Store(reg::kLineIsSteep(steep) | reg::kLineSlope(minor.IsReversed() ? -slope : slope));
    Registers(drv).Set(reg::kStartColour, start);
    if (gradient) {
        // A line's colour steps always go into the x registers, even if the line is steep, and are
        // counted along the major axis.
        WriteColourSteps(drv, reg::kStepsAlongX, GE_CalcColorDelta(start, end, major.Length()));
    }
    DrawLinePasses(drv, major, minor, width, gradient);
    return Status::Ok;
}

Status KDrv_GE_FillRect(GeDrvContext& drv, GfxRect rect, GfxColour start, GfxColour end, Gradient gradient) {
    const Area area = Area::Of(rect);
    if (area.IsEmpty()) {
        return Status::BadParameter;
    }
    if (!area.Meets(drv.clip)) {
        return Status::OutsideClip;
    }
    const ShadowBank registers = Registers(drv);
    BeginPrimitive(drv);
    if (drv.hal.chip->hasBlitModeSwitch) {
        registers.Set(reg::kBlitMode, false);
    }
    WriteCorners(drv, {rect.x, rect.y}, {Saturate<u16>(area.right), Saturate<u16>(area.bottom)});
    if (drv.hal.chip->hasMultiPixelMode) {
        // The fill relies on the destination surface having been set. The source registers get the
        // same format and the rectangle's size, though a fill is given no source.
        const u32 format = HardwareFormat(drv.destination.surface.format);
        registers.Write(reg::kSourceWidth, rect.width);
        registers.Write(reg::kSourceHeight, rect.height);
        registers.Store(reg::kSource.format(format) | reg::kDestination.format(format));
    }
    registers.Set(reg::kStartColour, start);
    // The reduced gradient has to replace the wanted one, or an axis of one pixel would be
    // switched on with steps that were not written for it.
    gradient = WriteFillGradient(drv, rect, start, end, gradient);
    HAL_GE_AdjustDstWin(drv.hal, false);
    registers.Store(reg::kPrimitive(reg::Primitive::Rectangle) | reg::kGradientAlongX(gradient.alongX) |
                    reg::kGradientAlongY(gradient.alongY));
    return Status::Ok;
}

Status KDrv_GE_DrawOval(GeDrvContext& drv, const GfxOval& oval) {
    const ShadowBank registers = Registers(drv);
    BeginPrimitive(drv);
    registers.Store(reg::kLinePattern(kSolidPattern) | reg::kLinePatternRestart(true));
    registers.Store(reg::kLinePattern(kSolidPattern));
    registers.Store(reg::kLineSlope(0));
    registers.Set(reg::kStartColour, oval.colour);

    const s64 centreX = oval.bounds.x + oval.bounds.width / 2;
    const s64 centreY = oval.bounds.y + oval.bounds.height / 2;
    // The line width only shrinks the oval: bounds 100 wide with a line width of 10 give a radius
    // of 40. Nothing is drawn in the border, and if no radius is left the call still answers Ok.
    const s64 radiusX = s64{oval.bounds.width / 2} - oval.lineWidth;
    const s64 radiusY = s64{oval.bounds.height / 2} - oval.lineWidth;
    if (radiusX <= 0 || radiusY <= 0) {
        return Status::Ok;
    }
    const auto drawRows = [&](s64 fromCentre, s64 halfWidth) {
        DrawOvalRow(drv, Area::Row(centreY + fromCentre, centreX - halfWidth, centreX + halfWidth));
        DrawOvalRow(drv, Area::Row(centreY - fromCentre, centreX - halfWidth, centreX + halfWidth));
    };
    // The first walk covers the steep sides and the second the flat top and bottom, with the roles
    // of its two distances swapped. For radii of 5 the first gives rows 0 to 3 and the second rows
    // 4 and 3, each mirrored about the centre.
    TraceArc(radiusX, radiusY, drawRows);
    TraceArc(radiusY, radiusX, [&](s64 halfWidth, s64 fromCentre) { drawRows(fromCentre, halfWidth); });
    return Status::Ok;
}

void KDrv_GE_SetLinePattern(GeDrvContext& drv, LinePattern pattern) {
    const ShadowBank registers = Registers(drv);
    if (pattern.enable) {
        registers.Set(reg::kLinePattern(pattern.pattern) | reg::kLinePatternRepeat(pattern.repeatFactor));
    } else {
        // When switching off, the pattern and the repeat factor are ignored.
        registers.Store(reg::kLinePatternRestart(true));
    }
    registers.Set(reg::kLinePatternOn, pattern.enable);
}

void KDrv_GE_ResetLinePattern(GeDrvContext& drv) {
    Registers(drv).Set(reg::kLinePatternRestart, true);
}

}  // namespace vemo::ge
