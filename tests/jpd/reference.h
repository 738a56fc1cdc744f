// Pictures that libjpeg makes, and what it reads back from them. Host only.
#pragma once

#include <string>

#include "tests/jpd/jpd_rig.h"

namespace vemo::test {

struct JpegRecipe {
    enum class Scans { Baseline, Progressive, ManyRefinements };

    u32 width = 64;
    u32 height = 48;
    u32 sampling = JPD_SAMPLING_420;
    Scans scans = Scans::Baseline;
    int quality = 85;
    u32 restartInterval = 0;
    bool optimised = false;
    bool withoutHuffmanTables = false;
    bool ownCrTables = false;
    // Cr keeps the chroma DC table but takes the luma AC table.
    bool crTakesLumaAc = false;
    // One grey level, so that no block has an AC coefficient.
    bool flat = false;
};

// A textured picture.
Bytes MakeJpeg(const JpegRecipe& recipe);

// Empty when the engine holds the stream's quantisers and, over the visible part of what it was given, its
// coefficients. Otherwise the first difference.
std::string DifferenceFromReference(std::span<const u8> stream, const sim::JpegDecoders::Picture& picture);

// Only the entropy decoding, for the benchmark.
void ReadCoefficientsWithReference(std::span<const u8> stream);

}  // namespace vemo::test
