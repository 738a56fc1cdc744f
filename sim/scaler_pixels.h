// The scaler's data path: what its registers make of a picture. The conventions are listed in sim/scaler.h.
#pragma once

#include "sim/core/chip.h"
#include "sim/image.h"

namespace vemo::sim::scaler {

constexpr u32 kControl = 0x121000;
constexpr u32 kOutputs = 0x121100;
constexpr u32 kReadDma = 0x121200;
constexpr u32 kDipDma = 0x121300;
constexpr u32 kRotation = 0x122600;

constexpr u32 Crop(u32 port) {
    return 0x121400 + 0x100 * port;
}
constexpr u32 Hvsp(u32 port) {
    return 0x121A00 + 0x100 * port;
}
constexpr u32 WriteDma(u32 port) {
    return 0x122000 + 0x100 * port;
}

// The YUV picture that one of the two read DMAs fetches.
Image ReadPicture(Chip& chip, u32 dma);
// Crops, scales and stores a YUV picture as an output port does.
void WritePicture(Chip& chip, u32 port, const Image& input);
void RotatePicture(Chip& chip);

}  // namespace vemo::sim::scaler
