// The palette of the 8-bit index format. Changes wait in the instance's copy until a blit needs them.
#pragma once

#include "ge/drv/driver.h"

namespace vemo::ge {

Status KDrv_GE_SetPalette(GeDrvContext& drv, u32 first, u32 count, const GfxColour* entries);
Status KDrv_GE_GetPalette(const GeDrvContext& drv, u32 first, u32 last, GfxColour* entries);
// Uploads it if a blit has asked for it and the engine may hold another.
void GE_RestorePalette(GeDrvContext& drv);

}  // namespace vemo::ge
