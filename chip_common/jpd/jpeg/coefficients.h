// The quantised coefficients of a progressive picture, which its scans fill in bit by bit.
#pragma once

#include "jpd/jpeg/geometry.h"
#include "jpd/jpeg/memory_pool.h"

namespace vemo::jpd {

// One component's blocks. They cover every MCU of the picture, and so whatever a scan or the feeder asks for.
struct Plane {
    s16& Dc(u32 column, u32 row) const { return dc[row * blocksPerRow + column]; }
    // In zig-zag order; the first is not used.
    s16* Ac(u32 column, u32 row) const { return ac + (row * blocksPerRow + column) * jpeg::kBlockSize; }

    s16* dc;
    s16* ac;
    u32 blocksPerRow;
};

class Coefficients {
public:
    // All zero at first.
    Failure Allocate(MemoryPool& pool, const Headers& headers, const Geometry& geometry);
    void JPEG_free_all_blocks(MemoryPool& pool);

    const Plane& Of(u32 component) const { return _planes[component]; }

private:
    std::array<Plane, kMostComponents> _planes{};
};

}  // namespace vemo::jpd
