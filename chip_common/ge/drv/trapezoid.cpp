/*
 * Draws trapezoids, filled or copied from a rectangle, as a run of strips one pixel thick. Strips
 * turns the shape into a first and a last parallel edge with a fixed-point slope for each side,
 * and yields the rectangle of any strip by its index. Both entry points make all their checks
 * before they draw, then restore the palette once and loop over the strips. A copy also picks one
 * source line for each strip, while a fill may move the start colour on from strip to strip.
 */
#include "ge/drv/trapezoid.h"

#include "ge/drv/blit.h"
#include "ge/drv/gradient.h"
#include "ge/drv/palette.h"
#include "ge/drv/primitives.h"

namespace vemo::ge {
namespace {

// A trapezoid as strips: rows from the top, or columns from the right.
class Strips {
public:
    // For a vertical shape `x0` is the right edge and `x1` the left, and `width0` and `width1` are
    // heights. The slopes may be worked out before IsValid is asked, since a distance of 0 gives a
    // slope of 0.
    Strips(const GfxTrapezoid& shape, bool vertical)
        : _vertical(vertical),
          _line(vertical ? shape.x0 : shape.y0),
          _distance(vertical ? shape.x0 - shape.x1 : shape.y1 - shape.y0),
          _first{vertical ? shape.y0 : shape.x0, shape.width0},
          _last{vertical ? shape.y1 : shape.x1, shape.width1},
          _startSlope(GE_CalcTrapezoidDelta(_last.start - _first.start, _distance)),
          _endSlope(GE_CalcTrapezoidDelta(_last.End() - _first.End(), _distance)) {}

    // Both loops and the slope of SourceMeetsRow rely on the distance being above 0, so a shape
    // whose parallel edges coincide is refused.
    bool IsValid() const { return _distance > 0 && _first.length != 0 && _last.length != 0; }
    bool AreVertical() const { return _vertical; }
    // Between the two parallel edges: one less than there are strips.
    s32 Distance() const { return _distance; }

    // The sides are straight, so the extremes along a strip lie on one of the two parallel edges.
    Area Bounds() const {
        const s32 start = std::min(_first.start, _last.start);
        const s32 end = std::max(_first.End(), _last.End());
        return _vertical ? Area{_line - _distance, start, _line, end} : Area{start, _line, end, _line + _distance};
    }

    // Each side is taken from the first edge, not from the strip before, so rounding doesn't add
    // up. A side that moves 10 pixels over a distance of 4 has slope 10240, or 2.5; strip 3 gives
    // 30720 >> 12, which is 7. The product needs 64 bits: a slope near 32 would pass the range of
    // s32 at about strip 16384.
    std::optional<GfxRect> At(s32 index) const {
        const s64 start = _first.start + (s64{_startSlope} * index >> kFractionBits);
        const s64 end = _first.End() + (s64{_endSlope} * index >> kFractionBits);
        return AddressablePart(_vertical ? Area::Column(_line - index, start, end)
                                         : Area::Row(_line + index, start, end));
    }

private:
    struct Edge {
        s32 End() const { return start + length; }

        s32 start;
        s32 length;
    };

    // The division returns 18 bits without extending the sign: -10 over 4 comes back as 251904 and
    // has to become -10240. The format holds slopes from -32 to just under 32 pixels a strip.
    static s32 GE_CalcTrapezoidDelta(s32 offset, s32 distance) {
        return kRatioFormat.SignExtend(GE_Divide2Fixed(offset, distance, kRatioFormat));
    }

    bool _vertical;
    s32 _line;
    s32 _distance;
    Edge _first;
    Edge _last;
    // Members are initialised in the order of declaration, so the slopes must stay below the
    // distance and the edges they are computed from.
    s32 _startSlope;
    s32 _endSlope;
};

// Divides by the height of the shape, so it may be called only once IsValid has passed a
// horizontal one.
bool SourceMeetsRow(const Area& source, const GfxTrapezoid& shape, s64 row) {
    const auto sideAtRow = [&](s32 top, s32 bottom) {
        return static_cast<u16>(top + (row - shape.y0) * ((bottom - top) / (shape.y1 - shape.y0)));
    };
    const u16 start = sideAtRow(shape.x0, shape.x1);
    const u16 end = sideAtRow(shape.x0 + shape.width0, shape.x1 + shape.width1);
    return (start == 0 && end == 0) || (source.left <= end && source.right >= start);
}

// By the geometry alone, whichever buffers the two lie in.
bool OverlapsHorizontalTrapezoid(const Area& source, const GfxTrapezoid& shape) {
    if (shape.y1 < source.top || shape.y1 > source.bottom) {
        return false;
    }
    const bool atTheBottom = source.bottom > shape.y1 || SourceMeetsRow(source, shape, source.bottom);
    const bool atTheTop = source.top < shape.y0 || SourceMeetsRow(source, shape, source.top);
    return atTheBottom && atTheTop;
}

// The line of the source for a strip, counted from its first or back from its last. Rounding never leaves it.
u16 SourceLine(u16 first, u16 count, bool backwards, u32 ratio, s32 strip) {
    const s64 travelled = s64{static_cast<s32>(ratio)} * strip;
    const s64 last = count - 1;
    const s64 line = (backwards ? (last << kFractionBits) - travelled : travelled) >> kFractionBits;
    return static_cast<u16>(first + std::clamp<s64>(line, 0, last));
}

// Mirroring in x starts the row at its last pixel and leaves the reversal to the blit. Mirroring
// in y is done here, by walking the rows from the last one up.
GfxRect SourceRow(GfxRect source, u32 flags, const GfxScale& scale, s32 strip) {
    const auto x = static_cast<u16>(HasAny(flags, kBlitMirrorSourceX) ? source.x + source.width - 1 : source.x);
    const u16 y = SourceLine(source.y, source.height, HasAny(flags, kBlitMirrorSourceY), scale.ratioY, strip);
    return {x, y, source.width, 1};
}

GfxRect SourceColumn(GfxRect source, u32 flags, const GfxScale& scale, s32 strip) {
    // Strip 0 is the rightmost column of the destination, so an unmirrored source is walked
    // backwards, from its right edge.
    const u16 x = SourceLine(source.x, source.width, !HasAny(flags, kBlitMirrorSourceX), scale.ratioX, strip);
    const auto y = static_cast<u16>(HasAny(flags, kBlitMirrorSourceY) ? source.y + source.height - 1 : source.y);
    return {x, y, 1, source.height};
}

void GE_BitBltTrapeLines(GeDrvContext& drv, GfxRect source, const Strips& strips, u32 flags, const GfxScale& scale) {
    const u32 mirrorAlongStrip = strips.AreVertical() ? kBlitMirrorSourceY : kBlitMirrorSourceX;
    // Mirroring across the strips is already settled by the choice of source line, so only the
    // flag along them is passed on. `scale` serves that choice alone; the blit of a strip isn't
    // handed it, so kBlitOwnScale is dropped too.
    const u32 stripFlags = flags & (mirrorAlongStrip | kBlitNearest | kBlitOutsideClip | kBlitStretch);
    const auto sourceStrip = strips.AreVertical() ? SourceColumn : SourceRow;
    // Both parallel edges are drawn: rows 10 to 14 have a distance of 4 and make 5 strips.
    for (s32 index = 0; index <= strips.Distance(); ++index) {
        if (const std::optional<GfxRect> strip = strips.At(index)) {
            KDrv_GE_BitBltEX(drv, sourceStrip(source, flags, scale, index), *strip, stripFlags);
        }
    }
}

void GE_FillTrapezoidLines(GeDrvContext& drv, const Strips& strips, GfxColour start, GfxColour end, u32 flags) {
    const bool alongX = HasAny(flags, kTrapezoidGradientX);
    const bool alongY = HasAny(flags, kTrapezoidGradientY);
    // A gradient that runs across the strips is made here, by a new start colour for each one. A
    // gradient that runs along them is left to the fill of the single strip.
    const bool acrossStrips = strips.AreVertical() ? alongX : alongY;
    const ColourDelta delta = acrossStrips ? GE_CalcColorDelta(start, end, strips.Distance()) : ColourDelta{};
    const Gradient withinStrip{.alongX = alongX && !strips.AreVertical(), .alongY = alongY && strips.AreVertical()};
    for (s32 index = 0; index <= strips.Distance(); ++index) {
        if (const std::optional<GfxRect> strip = strips.At(index)) {
            KDrv_GE_FillRect(drv, *strip, ColourAfter(start, delta, index), end, withinStrip);
        }
    }
}

}  // namespace

Status KDrv_GE_BitBltEX_Trape(GeDrvContext& drv, GfxRect source, const GfxTrapezoid& destination, u32 flags,
                              const GfxScale* scale) {
    const Strips strips(destination, HasAny(flags, kBlitTrapezoidVertical));
    if (source.width == 0 || source.height == 0 || !strips.IsValid()) {
        return Status::BadParameter;
    }
    if (!HasAny(flags, kBlitOutsideClip) && !strips.Bounds().Meets(drv.clip)) {
        return Status::OutsideClip;
    }
    // The overlap test is made only when this flag is set, and it refuses the copy instead of
    // looking for an order that would work.
    if (HasAny(flags, kBlitMayOverlap) &&
        (strips.AreVertical() ? Area::Of(source).Meets(strips.Bounds())
                              : OverlapsHorizontalTrapezoid(Area::Of(source), destination))) {
        return Status::Overlap;
    }
    if (HasAny(flags, kBlitOutsideClip) && HasAny(flags, kBlitMirrorSource)) {
        return Status::ClipConflict;
    }

    // A distance of 65535 makes 65536 strips, which would wrap to 0 in 16 bits.
    const u16 count = Saturate<u16>(strips.Distance() + 1);
    const Size size = strips.AreVertical() ? Size{count, destination.width0} : Size{destination.width0, count};
    // The flag without a scale falls back to the computed ratio.
    const bool ownScale = HasAny(flags, kBlitOwnScale) && scale != nullptr;
    GE_RestorePalette(drv);
    GE_BitBltTrapeLines(drv, source, strips, flags,
                        ownScale ? *scale : GE_CalcBltScaleRatio(drv.hal, SizeOf(source), size));
    return Status::Ok;
}

Status KDrv_GE_FillTrapezoid(GeDrvContext& drv, const GfxTrapezoid& trapezoid, GfxColour start, GfxColour end,
                             u32 flags) {
    const Strips strips(trapezoid, HasAny(flags, kTrapezoidVertical));
    if (!strips.IsValid()) {
        return Status::BadParameter;
    }
    // Unlike the blit, a fill has no flag that skips this test.
    if (!strips.Bounds().Meets(drv.clip)) {
        return Status::OutsideClip;
    }
    GE_RestorePalette(drv);
    GE_FillTrapezoidLines(drv, strips, start, end, flags);
    return Status::Ok;
}

}  // namespace vemo::ge
