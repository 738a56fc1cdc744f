// The colour matrix and the hue and saturation wheel, whose steps are colour temperatures.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// Compute the block and write it into the register image. They answer -1 for BlockMode::Hold, else 0.
s32 IQ_SET_CCM(IqContext& ctx, u32 isoStep, u32 cctIndex, BlockMode mode);
s32 IQ_SET_HSV(IqContext& ctx, u32 isoStep, u32 cctIndex, BlockMode mode);

}  // namespace vemo::iq
