// Lines, rectangles and ellipses. Colours are in the form that the engine's registers take.
#pragma once

#include "ge/drv/driver.h"

namespace vemo::ge {

struct Gradient {
    bool alongX = false;
    bool alongY = false;
};

// Makes width + 1 passes, side by side.
Status KDrv_GE_DrawLine(GeDrvContext& drv, GfxPoint from, GfxPoint to, GfxColour start, GfxColour end, bool gradient,
                        u32 width);
Status KDrv_GE_FillRect(GeDrvContext& drv, GfxRect rect, GfxColour start, GfxColour end, Gradient gradient = {});
Status KDrv_GE_DrawOval(GeDrvContext& drv, const GfxOval& oval);

struct LinePattern {
    bool enable;
    u8 pattern;
    u8 repeatFactor;
};

void KDrv_GE_SetLinePattern(GeDrvContext& drv, LinePattern pattern);
void KDrv_GE_ResetLinePattern(GeDrvContext& drv);

}  // namespace vemo::ge
