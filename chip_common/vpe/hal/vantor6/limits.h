// The sizes that each port can handle, and the fixed-point formats of its factors.
#pragma once

#include "vpe/hal/types.h"

namespace vemo::vpe {

// Input / output of the polyphase scaler.
constexpr u32 kFactorShift = 20;
constexpr u32 kFactorOne = 1u << kFactorShift;
// Output / input of the DDA.
constexpr u32 kDdaOne = 4096;

constexpr u32 kLongestSide = 8192;
constexpr u32 kTilePort = 5;

// The pixels that a line buffer of an output port holds. With fewer taps, two buffers take a line of twice that.
constexpr u32 LineBufferPixels(u32 port) {
    constexpr u32 kPixels[kOutputPorts] = {4096, 4096, 1920, 1920, 1920, 2048};
    return kPixels[port];
}

// 4:2:0 needs a line of chroma to be kept.
constexpr u32 Widest420(u32 port) {
    constexpr u32 kPixels[kPorts] = {4608, 4608, 4096, 4096, 4096, 4096, 4224, 4096};
    return kPixels[port];
}

}  // namespace vemo::vpe
