// Where the engine draws from and to.
#pragma once

#include "ge/drv/driver.h"

namespace vemo::ge {

Status KDrv_GE_GetFmtCaps(u32 format, u32 use, FormatCaps& caps);

// The slot's lastSetUp keeps the result. `flags` may hold GFX_BUFFER_TILED.
Status KDrv_GE_SetSrcBuffer(GeDrvContext& drv, const Surface& surface, u32 flags = 0);
Status KDrv_GE_SetDstBuffer(GeDrvContext& drv, const Surface& surface, u32 flags = 0);
// An address comes back as the offset in its unit, with the top bit of the one that was given.
void KDrv_GE_GetBufferInfo(const GeDrvContext& drv, Surface& source, Surface& destination);

void KDrv_GE_SetClipWindow(GeDrvContext& drv, GfxRect window);
GfxRect KDrv_GE_GetClipWindow(GeDrvContext& drv);

// Takes the turn, the stretch and the licence to leave the clip window off that the last blit may have left.
void ResetTransform(GeDrvContext& drv);
void WriteCorners(GeDrvContext& drv, GfxPoint start, GfxPoint end);

}  // namespace vemo::ge
