// Hands the engine a progressive picture's coefficients, as words that it reads in place of a Huffman stream.
#pragma once

#include "jpd/drv/device.h"

namespace vemo::jpd {

// The engine needs this long between hearing of one half of its input and of the other.
constexpr u32 kHalfSettleUs = 100;

// Its user holds the device's pool lock.
class Feeder {
public:
    // The words go to `buffer`, which is the engine's input. `start` starts the engine once the first are there.
    Feeder(Instance& instance, std::span<u8> buffer, void (*start)(Instance&, u32 inputSize))
        : _instance(instance), _device(*instance.device), _buffer(buffer), _start(start) {}

    bool HasRowsLeft() const { return _row < _instance.picture.geometry.mcus.down; }
    // One row of MCUs. False when the engine failed or did not answer.
    bool JPEG_load_next_row();

private:
    bool FeedMcu(u32 column, bool isLast);
    bool _JPD_SwVldWriteBlock(u32 component, s16 dc, const s16* ac, bool isLast);
    bool _JPD_SwVldPushWord(u32 word, bool isLast = false);
    bool HandOver(bool isLast);
    bool WaitUntilRead();

    Instance& _instance;
    JpdDevice& _device;
    const std::span<u8> _buffer;
    void (*_start)(Instance&, u32 inputSize);
    u32 _filled = 0;
    u32 _row = 0;
    std::array<s16, kMostComponents> _lastDc{};
};

}  // namespace vemo::jpd
