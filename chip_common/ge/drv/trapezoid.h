// Trapezoids. The engine has no command for them, so they are drawn in strips of one row or one column.
#pragma once

#include "ge/drv/driver.h"

namespace vemo::ge {

enum TrapezoidFillFlags : u32 { kTrapezoidGradientX = 0x10, kTrapezoidGradientY = 0x20, kTrapezoidVertical = 0x80 };

// For both, a strip that fails is left out without a word.
Status KDrv_GE_BitBltEX_Trape(GeDrvContext& drv, GfxRect source, const GfxTrapezoid& destination, u32 flags,
                              const GfxScale* scale);
Status KDrv_GE_FillTrapezoid(GeDrvContext& drv, const GfxTrapezoid& trapezoid, GfxColour start, GfxColour end,
                             u32 flags);

}  // namespace vemo::ge
