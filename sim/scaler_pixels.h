// The scaler's data path: what its registers make of a picture. The conventions are listed in sim/scaler.h.
#pragma once

#include "sim/core/chip.h"
#include "sim/image.h"
#include "sim/scaler_registers.h"

namespace vemo::sim::scaler {

// The YUV picture that one of the two read DMAs fetches.
Image ReadPicture(Chip& chip, u32 dma);
// Crops, scales and stores a YUV picture as an output port does.
void WritePicture(Chip& chip, u32 port, const Image& input);
void RotatePicture(Chip& chip);

}  // namespace vemo::sim::scaler
