// The exported functions that draw.
#include "ge/drv/api/interface.h"
#include "ge/drv/messages.h"
#include "ge/hal/memory_units.h"

namespace vemo::ge {
namespace {

constinit GfxFontCallback gFontCallback = nullptr;
constinit GfxBitmapCallback gBitmapCallback = nullptr;

template <typename Sub, typename Shape>
GfxResult Draw(Handler handler, Sub sub, const Shape& shape, Caller caller = {}) {
    const GfxResult result = Run(handler, sub, Drawing<Shape>{GFXFireInfo, shape}, caller);
    if (result != GFX_NOT_READY) {
        GFXFireInfo.dirty = 0;
    }
    return result;
}

template <typename Shape>
GfxResult DrawRecord(Handler handler, const Shape* shape, Caller caller = {}) {
    return shape == nullptr ? NullRecord() : Draw(handler, kOnlySub, *shape, caller);
}

template <typename Callback>
GfxResult Register(Callback& slot, Callback callback) {
    if (callback == nullptr) {
        return GFX_BAD_PARAMETER;
    }
    slot = callback;
    return GFX_SUCCESS;
}

std::optional<GfxFont> FindFont(s8 handle) {
    GfxFont font{};
    if (gFontCallback != nullptr) {
        gFontCallback(handle, &font);
    }
    return IsValid(font.valid) ? std::optional(font) : std::nullopt;
}

std::optional<GfxBuffer> FindBitmap(s16 handle, void* argument) {
    GfxBitmap bitmap{};
    if (gBitmapCallback != nullptr) {
        gBitmapCallback(handle, &bitmap, argument);
    }
    if (!IsValid(bitmap.valid)) {
        return std::nullopt;
    }
    return GfxBuffer{.addressLow = static_cast<u32>(bitmap.address),
                     .addressHigh = static_cast<u32>(bitmap.address >> 32),
                     .width = bitmap.width,
                     .height = bitmap.height,
                     .pitch = bitmap.pitch,
                     .format = bitmap.format};
}

std::array<std::pair<GfxPoint, GfxPoint>, 4> EdgesOf(GfxRect rect) {
    const auto at = [rect](s32 right, s32 down) {
        return GfxPoint{Saturate<u16>(rect.x + right), Saturate<u16>(rect.y + down)};
    };
    return {{{at(0, 0), at(rect.width, 0)},
             {at(0, rect.height - 1), at(rect.width, rect.height - 1)},
             {at(0, 0), at(0, rect.height)},
             {at(rect.width - 1, 0), at(rect.width - 1, rect.height)}}};
}

}  // namespace

extern "C" {

GfxResult KApi_GFX_BitBlt(const GfxDrawRect* rect, u32 flags) {
    return rect == nullptr ? NullRecord() : Draw(Ioctl_GFX_BitBlt, kOnlySub, Blit{*rect, flags, nullptr});
}

GfxResult KApi_GFX_BitBltEx(const GfxDrawRect* rect, u32 flags, const GfxScale* scale) {
    return rect == nullptr ? NullRecord() : Draw(Ioctl_GFX_BitBlt, kOnlySub, Blit{*rect, flags, scale});
}

GfxResult KApi_GFX_BitbltByTwoSourceBuffer(const GfxBuffer* second, const GfxTwoSourceDraw* draw, u32 flags) {
    if (second == nullptr || draw == nullptr) {
        return NullRecord();
    }
    return Draw(Ioctl_GFX_TwoSrcBitBlt, kOnlySub, TwoSourceBlit{*second, *draw, flags});
}

GfxResult KApi_GFX_DrawLine(const GfxLine* line) {
    if (line == nullptr) {
        return GFX_FAIL;
    }
    return Draw(Ioctl_GFX_LineDraw, kOnlySub, *line);
}

GfxResult KApi_GFX_RectFill(const GfxRectFill* fill) {
    return DrawRecord(Ioctl_GFX_RectFill, fill);
}

GfxResult KApi_GFX_RectFrame(const GfxFrame* frame) {
    if (frame == nullptr) {
        return NullRecord();
    }
    for (const auto& [from, to] : EdgesOf(frame->rect)) {
        const GfxLine line{.from = from, .to = to, .startColour = frame->startColour, .endColour = frame->endColour};
        if (const GfxResult result = KApi_GFX_DrawLine(&line); result != GFX_SUCCESS) {
            return result;
        }
    }
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_TriFill(const GfxTriangle* triangle) {
    return DrawRecord(Ioctl_GFX_TriFill, triangle);
}

GfxResult KApi_GFX_SpanFill(const GfxSpanFill* fill) {
    return DrawRecord(Ioctl_GFX_SpanFill, fill);
}

GfxResult KApi_GFX_DrawOval(const GfxOval* oval) {
    return DrawRecord(Ioctl_GFX_DrawOval, oval);
}

GfxResult KApi_GFX_RegisterGetFontCB(GfxFontCallback callback) {
    return Register(gFontCallback, callback);
}

GfxResult KApi_GFX_RegisterGetBMPCB(GfxBitmapCallback callback) {
    return Register(gBitmapCallback, callback);
}

GfxResult KApi_GFX_TextOut(s8 handle, const void* string, u32 encoding, const GfxText* text) {
    const std::optional<GfxFont> font = FindFont(handle);
    if (!font) {
        return GFX_NO_FONT;
    }
    if (string == nullptr || text == nullptr || !IsKnownEncoding(encoding)) {
        return GFX_FAIL;
    }
    if (!CanDraw(*font, *text)) {
        return GFX_NO_FONT;
    }
    const StringCopy copy(string, encoding);
    return Draw(Ioctl_GFX_Font, FontCommand::Text, TextOut{*font, copy, *text});
}

GfxResult KApi_GFX_QueryTextDispLength(s8 handle, const void* string, u32 encoding, const GfxText* text, u32* length) {
    if (!IsStarted()) {
        return GFX_NOT_READY;
    }
    const std::optional<GfxFont> font = FindFont(handle);
    if (!font) {
        return GFX_NO_FONT;
    }
    if (string == nullptr || text == nullptr || length == nullptr) {
        return GFX_BAD_PARAMETER;
    }
    if (!IsKnownEncoding(encoding)) {
        *length = 0;
        return GFX_BAD_PARAMETER;
    }
    if (!IsAligned(AddressBits(string), encoding)) {
        GE_API_PRINT("%s: %d\n", __func__, __LINE__);
        return GFX_BAD_PARAMETER;
    }
    *length = MeasureText(*font, string, encoding, *text);
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_CharacterOut(const GfxCharacter* character, const GfxText* text) {
    if (character == nullptr || text == nullptr) {
        return GFX_FAIL;
    }
    return Draw(Ioctl_GFX_Font, FontCommand::Character, CharacterOut{*character, *text});
}

GfxResult KApi_GFX_DrawBitmap(s16 handle, const GfxBitmapDraw* draw, void* argument) {
    if (draw == nullptr) {
        return GFX_FAIL;
    }
    if (!IsStarted()) {
        return GFX_NOT_READY;
    }
    const std::optional<GfxBuffer> bitmap = FindBitmap(handle, argument);
    if (!bitmap) {
        return GFX_NO_BITMAP;
    }
    GFXFireInfo.source = {*bitmap, 0};
    GFXFireInfo.dirty |= kSourceDirty | kDestinationDirty;
    return Draw(Ioctl_GFX_Bitmap, kOnlySub, *draw);
}

GfxResult KApi_GFX_ClearFrameBufferByWord(u32 addressLow, u32 addressHigh, u32 bytes, u32 value) {
    return Run(Ioctl_GFX_MISC, MiscCommand::ClearByWord, Clearing{JoinAddress(addressLow, addressHigh), bytes, value});
}

GfxResult KApi_GFX_ClearFrameBuffer(u32 addressLow, u32 addressHigh, u32 bytes, u8 value) {
    return Run(Ioctl_GFX_MISC, MiscCommand::ClearByByte, Clearing{JoinAddress(addressLow, addressHigh), bytes, value});
}

GfxResult KApi_GFX_TrapezoidFill(const void*) {
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_EnableTrapezoidAA(bool) {
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_EnableTrapSubPixCorr(bool) {
    return GFX_SUCCESS;
}

GfxResult KApi_GFX_SetDFBBldSrcColorMask(GfxColour) {
    return GFX_SUCCESS;
}

}  // extern "C"
}  // namespace vemo::ge
