// The on-chip buffers between the four rotation engines and their layers.
#pragma once

#include "disp/hal/vantor6/mop_regs.h"

namespace vemo::disp {

// One packed chain: luma then chroma, of MOPG then MOPS, of MOP 0 then MOP 1. A buffer has no size until it is resized.
class RotationBuffers {
public:
    // Moves the whole chain.
    void SetStart(BusAddr start);
    bool HasStart() const { return _hasStart; }

    // Empties every buffer. The chain stays where it is, but counts as not placed.
    void Reset();

    // Moves all buffers behind those of this layer.
    void Resize(MopLayerId layer, u32 lumaBytes, u32 chromaBytes);

    PlaneAddresses Of(MopLayerId layer) const;

private:
    struct Sizes {
        u32 luma;
        u32 chroma;
    };

    std::array<Sizes, kVideoLayerCount> _sizes{};
    BusAddr _start{};
    bool _hasStart = false;
};

}  // namespace vemo::disp
