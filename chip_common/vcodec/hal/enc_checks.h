// The rules that tie an encoder's settings to one another. Each check reports every rule that is broken, and answers
// whether all held.
#pragma once

#include "vcodec/hal/enc_config.h"

namespace vemo::vcodec {

// Also switches an unusable intra refresh or slice height off, and derives the slice size from the height.
bool CheckEncCommonParamValid(VpuEncOpenParam& config);
bool CheckEncRcParamValid(const VpuEncOpenParam& config);
// For a custom GOP of 1 to kMaxCustomGopSize pictures.
bool CheckEncCustomGopParamValid(const VpuEncOpenParam& config);

// The picture in macroblocks for H.264, in CTUs for H.265.
PictureSize CodingUnits(const VpuEncOpenParam& config);

}  // namespace vemo::vcodec
