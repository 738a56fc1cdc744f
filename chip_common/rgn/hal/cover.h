// The cover units: four solid rectangles each. The caller has checked the window's number.
#pragma once

#include "rgn/hal/types.h"

namespace vemo::rgn {

// Units 0 to 5 are in the scaler's ports of those numbers.
constexpr u32 kDivpCoverUnit = 6;
constexpr u32 kCoverUnits = 7;

void HalCoverInit();
void HalCoverSetWindowSize(u32 unit, u32 window, Rect area);
void HalCoverSetColor(u32 unit, u32 window, Color color);
void HalCoverSetEnableWin(u32 unit, u32 window, bool enable);

}  // namespace vemo::rgn
