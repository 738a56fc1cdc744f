// The raster that a device's timing generator counts out.
#pragma once

#include "disp/hal/objects.h"

namespace vemo::disp {

// From the device's stored timing and interface.
void __HalDispIfSetTgenConfig(const Ctx& ctx);

// The TV encoder needs its own raster for PAL and NTSC, whatever the table says. Other timings stay as they are.
void SetTvRaster(const Ctx& ctx);

}  // namespace vemo::disp
