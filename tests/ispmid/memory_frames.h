// Frames that a test lays out in memory, for channels without a sensor.
#pragma once

#include "tests/ispmid/pipeline_rig.h"

namespace vemo::test {

// 8-bit Bayer data, unless the format is a YUV one.
struct MemoryFrame {
    MemoryFrame(Board& board, VemoVpeIspPixelFormat pixelFormat = kVpeIspBayerFirst, u32 width = 128, u32 height = 96)
        : format{.pixelFormat = pixelFormat,
                 .precision = kVifPrecision8,
                 .width = width,
                 .height = height,
                 .inputMode = kVpeIspInputMemory},
          pitch(pixelFormat >= kVpeIspBayerFirst ? width : 2 * width),
          memory(board.Allocate(2 * pitch * height)) {}

    u8& At(u32 byte, u32 line) const { return memory.data()[line * pitch + byte]; }
    operator VemoVpeIspFrameConfig() const { return {.address = Raw(memory.bus), .pitch = pitch}; }

    VemoVpeIspInputCfg format;
    u32 pitch;
    sim::Memory::Buffer memory;  // with room for a second exposure
};

inline void SetSkipFlags(u32 flags) {
    WriteNode("/dev/ispmid", "skip_func " + std::to_string(flags));
}

}  // namespace vemo::test
