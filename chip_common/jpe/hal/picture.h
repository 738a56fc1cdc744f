// What the engine has to know of a picture.
#pragma once

#include <vemo/codec.h>

#include "base/jpeg_standard.h"
#include "base/math.h"

namespace vemo::jpe {

constexpr u32 kMacroblockWidth = 16;
// The engine's address registers drop the bits below these.
constexpr u32 kPlaneAlignment = 256;
constexpr u32 kOutputAlignment = 16;
// Its height register has 14 bits.
constexpr u32 kMostCodedLines = 16383;
// Its stride has ten, in units of 16 pixels.
constexpr u32 kStrideUnit = 16;
constexpr u32 kLongestStride = 16383;
// Its ring counters have 11 bits, and count the rows of blocks from 0.
constexpr u32 kMostRingRows = 2048;

enum class Format : u32 { Yuyv = 0, Yvyu = 1, Nv12 = 3, Nv21 = 4 };

constexpr bool Is420(Format format) {
    return format == Format::Nv12 || format == Format::Nv21;
}

constexpr u32 MacroblockHeight(Format format) {
    return Is420(format) ? 16 : 8;
}

struct SizeConfig {
    Format format;
    u32 width;
    u32 height;
    CodecRect crop;

    constexpr bool IsCropped() const { return width != crop.width || height != crop.height; }
    constexpr u32 MacroblockRows() const { return DivRoundUp(crop.height, MacroblockHeight(format)); }
};

enum class InputMode : u32 { Frame = 1, Ring = 4, Imi = 8, Emi = 16 };

struct InputConfig {
    InputMode mode;
    u32 memoryInterface;
    u32 strideBytes;
    u32 luma;
    u32 chroma;
    u32 handshake;
    u16 ringStartLine;
    u16 ringHeight;
};

struct RestartConfig {
    u32 macroblocks;  // 0 for no restart markers
    u16 rows;
    bool flag;
};

// Row by row.
struct QuantTables {
    jpeg::BlockOfBytes luma;
    jpeg::BlockOfBytes chroma;
};

struct Planes {
    u32 luma;
    u32 chroma;
};

// The input as the engine addresses it.
struct InputLayout {
    u32 stride;  // pixels
    Planes planes;
    // A ring is counted in macroblock rows, and entered at `ringStart`.
    Planes ringStart;
    u32 ringStartRow;
    u32 ringLastRow;
};

InputLayout LayOutInput(const SizeConfig& size, const InputConfig& input);

}  // namespace vemo::jpe
