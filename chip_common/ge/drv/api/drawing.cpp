#include "ge/drv/api/drawing.h"

#include "ge/drv/api/colour.h"
#include "ge/drv/api/settings.h"
#include "ge/drv/blit.h"
#include "ge/drv/unsupported.h"

namespace vemo::ge {
namespace {

constexpr std::pair<u32, u32> kExportedBlitFlags[] = {
    {GFX_BLIT_STRETCH, kBlitStretch},
    {GFX_BLIT_TRAPEZOID_HORIZONTAL, kBlitTrapezoidHorizontal},
    {GFX_BLIT_TRAPEZOID_VERTICAL, kBlitTrapezoidVertical},
};

// What a span or a triangle may draw on. Its own clip includes the far edges, and does not count when it is empty.
Area clip_rectangle(GfxRect clip) {
    if (clip.width == 0 || clip.height == 0) {
        return kPlane;
    }
    return kPlane.CutTo({clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
}

void FillSpan(InstancePrivate& self, const Area& limits, s64 y, s64 x, s64 width, const GfxPaint& paint) {
    if (const std::optional<GfxRect> rect = AddressablePart(Area::Row(y, x, x + width - 1).CutTo(limits))) {
        KApi_GFX_RectFill_U02(self, {.rect = *rect, .paint = paint});
    }
}

// Where an edge crosses a row between its ends, to the nearest pixel, a half going to the left. Working it out for
// each row, instead of stepping, lets a triangle start far above the picture at no cost.
s64 EdgeAtRow(GfxVertex from, GfxVertex to, s64 y) {
    const s64 height = s64{to.y} - from.y;
    if (height <= 0) {
        return from.x;
    }
    const s64 width = s64{to.x} - from.x;
    const u64 travelled = static_cast<u64>(Abs(width)) * static_cast<u64>(y - from.y);
    const u64 whole = DivU64(travelled, height);
    const auto twiceTheRest = static_cast<s64>(2 * (travelled - whole * height));
    const auto pixels = static_cast<s64>(whole);
    return width >= 0 ? from.x + pixels + (twiceTheRest > height) : from.x - pixels - (twiceTheRest >= height);
}

}  // namespace

Status KApi_GFX_BitBlt_U02(InstancePrivate& self, const GfxDrawRect& draw, u32 exportedFlags, const GfxScale* scale) {
    u32 flags = GFX_GetBltFlags(self);
    for (const auto& [exported, internal] : kExportedBlitFlags) {
        if (HasAny(exportedFlags, exported)) {
            flags |= internal;
        }
    }
    if (scale != nullptr && scale->phaseX != 0 && scale->phaseY != 0) {
        flags |= kBlitOwnScale;
    }
    if (!HasAny(flags, kBlitNeverInPlace)) {
        flags |= kBlitMayOverlap;
    }
    return KDrv_GE_BitBltEX(self.drv, draw, flags, scale);
}

Status KApi_GFX_BitbltByTwoSourceBuffer_U02(InstancePrivate& self, const GfxBuffer& second,
                                            const GfxTwoSourceDraw& draw, u32 flags) {
    return KDrv_GE_BitBltByTwoSourceBuffer(self.drv, second, draw, flags);
}

Status KApi_GFX_DrawBitmap_U02(InstancePrivate& self, const GfxBuffer& bitmap, const GfxBitmapDraw& draw) {
    const GfxRect source{.x = static_cast<u16>(self.sourceMirror.x ? bitmap.width - 1 : 0),
                         .y = static_cast<u16>(self.sourceMirror.y ? bitmap.height - 1 : 0),
                         .width = static_cast<u16>(bitmap.width),
                         .height = static_cast<u16>(bitmap.height)};
    const u32 stretch = draw.flags == GFX_BITMAP_STRETCH ? u32{kBlitStretch} : 0;
    return KDrv_GE_BitBltEX(self.drv, source, {draw.x, draw.y, draw.width, draw.height},
                            GFX_GetBltFlags(self) | stretch);
}

Status KApi_GFX_DrawLine_U02(InstancePrivate& self, const GfxLine& line) {
    return KDrv_GE_DrawLine(self.drv, line.from, line.to, GFX_ConvertRGB2PCFmt(line.format, line.startColour),
                            GFX_ConvertRGB2PCFmt(line.format, line.endColour), HasAny(line.flags, GFX_LINE_GRADIENT),
                            line.width);
}

Status KApi_GFX_RectFill_U02(InstancePrivate& self, const GfxRectFill& fill) {
    const GfxPaint& paint = fill.paint;
    return KDrv_GE_FillRect(self.drv, fill.rect, FillColour(paint.format, paint.startColour),
                            FillColour(paint.format, paint.endColour),
                            {HasAny(paint.flags, GFX_FILL_GRADIENT_X), HasAny(paint.flags, GFX_FILL_GRADIENT_Y)});
}

Status KApi_GFX_TriFill_U02(InstancePrivate& self, const GfxTriangle& triangle) {
    const auto& [top, middle, bottom, clip, paint] = triangle;
    const Area limits = clip_rectangle(clip);
    const s64 lastRow = middle.y == bottom.y ? s64{bottom.y} - 1 : bottom.y;
    for (s64 y = std::max<s64>(top.y, limits.top); y <= std::min(lastRow, limits.bottom); ++y) {
        const s64 longSide = EdgeAtRow(top, bottom, y);
        const s64 shortSide = y < middle.y ? EdgeAtRow(top, middle, y) : EdgeAtRow(middle, bottom, y);
        FillSpan(self, limits, y, std::min(longSide, shortSide), AbsDiff(longSide, shortSide), paint);
    }
    return Status::Ok;
}

Status KApi_GFX_SpanFill_U02(InstancePrivate& self, const GfxSpanFill& fill) {
    if (fill.count > 0 && fill.spans == nullptr) {
        return Status::BadParameter;
    }
    const Area limits = clip_rectangle(fill.clip);
    const s64 lastRow = std::min(s64{fill.y} + fill.count - 1, limits.bottom);
    for (s64 y = std::max<s64>(fill.y, limits.top); y <= lastRow; ++y) {
        const GfxSpan& span = fill.spans[y - fill.y];
        FillSpan(self, limits, y, span.x, span.width, fill.paint);
    }
    return Status::Ok;
}

Status KApi_GFX_DrawOval_U02(InstancePrivate& self, const GfxOval& oval) {
    return KDrv_GE_DrawOval(self.drv, oval);
}

}  // namespace vemo::ge
