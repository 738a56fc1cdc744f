// The OSD blocks, which blend a plane into an attach point's picture.
#pragma once

#include "rgn/hal/types.h"

namespace vemo::rgn {

// The caller has checked the attach point.
void HalOsdSetOsdEnable(u32 point, bool enable);

bool HalRgnCheckBindRation(u32 binding);
void HalOsdSetBindGop(u32 binding);

}  // namespace vemo::rgn
