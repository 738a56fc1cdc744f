// The MIPI CSI-2 transmitter: it sends a buffer from memory line by line, as a camera would.
//
// Conventions of the model: its trigger bit reads 0, and a triggered frame has left 1 ms later, whatever the bit rate.
#pragma once

#include <vector>

#include "sim/core/chip.h"

namespace vemo::sim {

class CsiTransmitter {
public:
    static constexpr u32 kLine = 180;

    struct Line {
        u8 dataType;
        std::vector<u8> bytes;
    };

    explicit CsiTransmitter(Chip& chip);

    std::vector<Line> lines;

private:
    void SendFrame();
    void UpdateLine();

    Chip& _chip;
};

}  // namespace vemo::sim
