// The two JPEG decoder engines. They recover the quantised coefficients and fill the output area; there is no inverse
// transform.
//
// Conventions of the model: an engine is in reset while bit 4 of its first setting is 0; a region counts only when it
// was written since then; bad data, or input beyond any buffer, raises event 0x004 together with "done". Fed words
// must end in the half that is made valid next after the last-half bit is written, for nothing past it is read.
#pragma once

#include <array>
#include <vector>

#include "sim/core/chip.h"

namespace vemo::sim {

class JpegDecoders {
public:
    static constexpr u8 kOutputByte = 0x5A;

    // In zig-zag order.
    using Block = std::array<s16, 64>;

    struct Picture {
        u32 lumaAcross;
        u32 lumaDown;
        u32 components;
        u32 mcusAcross;
        u32 mcusDown;
        // By component, row by row.
        std::array<std::array<u8, 64>, 3> quantisers;
        // MCU by MCU, each with its luma blocks and then Cb and Cr.
        std::vector<Block> blocks;
        u32 outputWidth;
        u32 outputHeight;

        u32 BlocksPerMcu() const { return lumaAcross * lumaDown + components - 1; }
        size_t BlockCount() const { return size_t{mcusAcross} * mcusDown * BlocksPerMcu(); }
        u32 ComponentOf(size_t block) const;
    };

    explicit JpegDecoders(Chip& chip);
    ~JpegDecoders();

    // What the engine was last started on.
    const Picture& Decoded(u32 engine) const;
    // From now on the engine takes no input.
    void Hang(u32 engine);

private:
    class Engine;
    std::array<std::unique_ptr<Engine>, 2> _engines;
};

}  // namespace vemo::sim
