// How callers' DMA ids map to engines.
#pragma once

#include "isp/hal/dma.h"

namespace vemo::isp {

constexpr u32 EngineOf(u32 id) {
    return id < kWriteDmaCount ? id : 0;
}

// The read DMA that chases a write DMA through a ring.
constexpr u32 RingChannelOf(u32 id) {
    return EngineOf(id) % kReadDmaCount;
}

// Only 10- and 12-bit data can be compressed.
constexpr u32 PrecisionAfterCompression(u32 precision, bool compress) {
    const bool compressible = precision == kIspPrecision10 || precision == kIspPrecision12;
    return compress && compressible ? u32{kIspPrecisionCompressed} : precision;
}

}  // namespace vemo::isp
