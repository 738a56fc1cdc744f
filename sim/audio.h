// The audio block's four DMA channels: 0 and 1 capture, 2 and 3 play. Everything else in the block is storage.
//
// Conventions of the model: the flags are levels that compare strictly with the threshold; a played frame is two
// 16-bit samples, or one in mono mode; a captured frame has the mixer's channel count, halved in mono mode.
#pragma once

#include <array>
#include <vector>

#include "sim/core/chip.h"

namespace vemo::sim {

class Audio {
public:
    static constexpr u32 kLine = 192;

    explicit Audio(Chip& chip);

    // The n-th byte that a channel captures after a reset.
    static u8 CapturedByte(u32 channel, u64 n) {
        return static_cast<u8>(((n + 1) * 0x9E3779B97F4A7C15 * (2 * channel + 1)) >> 56);
    }
    // All that a channel has played.
    const std::vector<u8>& Played(u32 channel) const { return _channels[channel].played; }
    // What it has moved, either way, since its reset.
    u64 BytesMoved(u32 channel) const { return _channels[channel].unitsMoved * kUnitBytes; }

    // The bit clock of an I2S port in Hz, as its synthesiser is set; 0 while that is off.
    double BitClockHz(u32 port) const;

private:
    static constexpr u32 kUnitBytes = 16;

    struct Channel {
        u32 level = 0;  // in units
        u64 unitsMoved = 0;
        double bytesDue = 0;
        bool ticking = false;
        std::vector<u8> played;
    };

    void OnMainControl(u32 channel, const RegisterWrite& write);
    void Tick(u32 channel);
    void MoveUnit(u32 channel);
    bool IsRunning(u32 channel) const;
    u32 BytesPerSecond(u32 channel) const;
    u32 Flags(u32 channel) const;
    void UpdateLine();

    Chip& _chip;
    std::array<Channel, 4> _channels;
};

}  // namespace vemo::sim
