// A palette is memory inside the plane, which takes writes only while the plane's clock runs. The host engine may be
// idle then, so each attach point can hold the clock for itself, once.
#pragma once

#include <vemo/types.h>

namespace vemo::rgn {

void DrvRgnOsSetGopClkEnable(u32 point, u32 gop);
void DrvRgnOsSetGopClkDisable(u32 point);

}  // namespace vemo::rgn
