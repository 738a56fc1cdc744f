// The attach points: which plane each has, and whether its OSD block is blending.
#pragma once

#include <optional>

#include "rgn/hal/types.h"

namespace vemo::rgn {

// Brings the map from attach points to planes in line with geGopOsdFlag.
void _VEMO_RGN_SetGopIdFromOsdFlag();
// The plane of an attach point, and the first attach point of a plane.
std::optional<u32> RgnGopTransId(u32 point);
std::optional<u32> RgnOsdTransId(u32 gop);

// Switches every block off. Answers whether geGopOsdFlag is a binding that the chip has.
bool DrvOsdInit();
void DrvOsdSetEnable(u32 point, bool enable);
bool DrvOsdIsEnabled(u32 point);

// This chip's blocks cannot invert colours, which leaves the check of the attach point.
bool DrvOsdAcceptsColorInverse(u32 point, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE());

}  // namespace vemo::rgn
