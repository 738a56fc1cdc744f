// Whether the engine can take a frame of the upper layer's.
#pragma once

#include "jpe/drv/config.h"

namespace vemo::jpe {

// Answers 0 and describes the input, or says why not and answers a VEMO_CODEC_ERR_* number.
u32 CheckFrame(const VencInputFrame& frame, const SizeConfig& size, u32 internalBufferAddress, InputConfig& input);

}  // namespace vemo::jpe
