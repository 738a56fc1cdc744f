// Copying, stretching, mirroring and turning rectangles.
#pragma once

#include "ge/drv/driver.h"
#include "ge/hal/geometry.h"

namespace vemo::ge {

// `flags` are BlitFlags; with kBlitOwnScale there must be a scale record.
Status KDrv_GE_BitBltEX(GeDrvContext& drv, GfxRect source, GfxRect destination, u32 flags,
                        const GfxScale* scale = nullptr);
// For a destination that is a trapezoid or a rectangle, as the flags say.
Status KDrv_GE_BitBltEX(GeDrvContext& drv, const GfxDrawRect& draw, u32 flags, const GfxScale* scale);

void KDrv_SetBltScaleCoeff(u16 perMille);
u16 KDrv_GetBltScaleCoeff();
void KDrv_GE_SetStrBltSckType(GeDrvContext& drv, u32 type, GfxColour colour);
void KDrv_GE_SetOnePixelMode(GeDrvContext& drv, bool enable);
void KDrv_GE_SetItalic(GeDrvContext& drv, u8 startLow, u8 startHigh, u8 step);

}  // namespace vemo::ge
