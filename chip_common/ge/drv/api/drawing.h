// The drawing operations, from the caller's records. The engine is taken and the drawing state applied.
#pragma once

#include "ge/drv/api/instance.h"

namespace vemo::ge {

Status KApi_GFX_BitBlt_U02(InstancePrivate& self, const GfxDrawRect& draw, u32 flags, const GfxScale* scale);
Status KApi_GFX_BitbltByTwoSourceBuffer_U02(InstancePrivate& self, const GfxBuffer& second,
                                            const GfxTwoSourceDraw& draw, u32 flags);
// The bitmap is already the source buffer.
Status KApi_GFX_DrawBitmap_U02(InstancePrivate& self, const GfxBuffer& bitmap, const GfxBitmapDraw& draw);
Status KApi_GFX_DrawLine_U02(InstancePrivate& self, const GfxLine& line);
Status KApi_GFX_RectFill_U02(InstancePrivate& self, const GfxRectFill& fill);
Status KApi_GFX_TriFill_U02(InstancePrivate& self, const GfxTriangle& triangle);
Status KApi_GFX_SpanFill_U02(InstancePrivate& self, const GfxSpanFill& fill);
Status KApi_GFX_DrawOval_U02(InstancePrivate& self, const GfxOval& oval);

struct Clearing {
    u64 address;
    u32 bytes;
    u32 value;
};

// These two need no drawing state.
Status KApi_GFX_ClearFrameBufferByWord_U02(InstancePrivate& self, const Clearing& clearing);
Status KApi_GFX_ClearFrameBuffer_U02(InstancePrivate& self, const Clearing& clearing);

}  // namespace vemo::ge
