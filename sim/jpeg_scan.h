// The data path of the JPEG encoder: a baseline scan of ITU-T T.81, with the Huffman tables of its Annex K.
#pragma once

#include <vemo/types.h>

#include <array>
#include <functional>
#include <vector>

namespace vemo::sim {

struct JpegScanInput {
    // Macroblocks: two luma blocks wide, and one or two high.
    u32 columns;
    u32 rows;
    u32 lumaBlocksHigh;
    // In macroblocks; 0 for no restart markers.
    u32 restartInterval;
    // Luma and then chroma, each column by column.
    std::array<u8, 128> quantisers;
    // Component 0 is Y, 1 Cb and 2 Cr, each in its own coordinates.
    std::function<u8(u32 component, u32 x, u32 y)> sample;
};

// Ends with the EOI marker.
std::vector<u8> CodeJpegScan(const JpegScanInput& input);

}  // namespace vemo::sim
