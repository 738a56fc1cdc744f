// A frame on its way through the chip. Its samples are worked out only when a block asks for them.
#pragma once

#include <functional>

#include "sim/core/virtual_clock.h"

namespace vemo::sim {

struct Picture {
    u32 width = 0;
    u32 height = 0;
    // Of one sample. YUV 4:2:2 has one 16-bit sample per pixel, whose low byte is the first on the bus.
    u32 bits = 12;
    Time lineTime = 25us;
    // 1 for the second field of an interlaced frame.
    u32 field = 0;
    // Empty behind a block whose data path is not modelled.
    std::function<u16(u32 x, u32 y)> sample;

    Time Duration() const { return lineTime * height; }
};

}  // namespace vemo::sim
