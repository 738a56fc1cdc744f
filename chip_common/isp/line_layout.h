// How a write DMA lays a line out in memory. The ISP and the VIF share these engines.
#pragma once

#include <vemo/isp_config.h>

#include <optional>

#include "base/math.h"

namespace vemo::isp {

// The DMAs count memory in units of 16 bytes.
constexpr u32 kDmaUnitBytes = 16;

// In compressed data, what a DMA takes for four 16-bit pixels stands for eight.
constexpr u32 kCompressedUnitPixels = 8;

struct LineLayout {
    u32 pitch;  // in units of kDmaUnitBytes
    u32 units;  // what the engine counts along a line
};

// Nothing for an unknown precision. Lines written pixel by pixel lose a last, partly filled unit at 10 and 12 bits.
constexpr std::optional<LineLayout> LayOutLine(u32 width, u32 precision) {
    constexpr u32 kUnitBits = kDmaUnitBytes * 8;
    const u32 quads = DivRoundUp(width, 4);
    switch (precision) {
    case kIspPrecision8:
        return LineLayout{DivRoundUp(width, 16), width};
    case kIspPrecision10:
        return LineLayout{10 * width / kUnitBits, width};
    case kIspPrecision16:
        return LineLayout{DivRoundUp(width, 8), width};
    case kIspPrecision12:
        return LineLayout{12 * width / kUnitBits, width};
    case kIspPrecision8x4:
        return LineLayout{DivRoundUp(width, 16), quads};
    case kIspPrecision10x4:  // 64 pixels fill five units
        return LineLayout{DivRoundUp(width, 64) * 5, quads};
    case kIspPrecision16x4:
        return LineLayout{DivRoundUp(width, 8), quads};
    case kIspPrecision12x4:  // 32 pixels fill three
        return LineLayout{DivRoundUp(width, 32) * 3, quads};
    case kIspPrecisionCompressed:
        return LineLayout{DivRoundUp(width, 16), DivRoundUp(width, kCompressedUnitPixels)};
    default:
        return std::nullopt;
    }
}

}  // namespace vemo::isp
