// A caller's colour as the engine's colour registers want it for a format.
#pragma once

#include "ge/hal/formats.h"

namespace vemo::ge {

// For colour keys and intensities, which are compared with or stand for pixels in memory.
GfxColour GFX_ConvertRGB2DBFmt(u32 format, GfxColour colour);
// For lines.
GfxColour GFX_ConvertRGB2PCFmt(u32 format, GfxColour colour);
// For rectangles: only the two packed formats change.
GfxColour FillColour(u32 format, GfxColour colour);

}  // namespace vemo::ge
