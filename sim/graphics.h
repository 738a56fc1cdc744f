// The 2D graphics engine.
//
// Conventions of the model: a command is over as soon as it is written, so the status reads free and idle, even while
// the clock is gated, and a tag is passed at once; a test may queue the status and queue-fill values that the next
// reads give first. Bytes move only for solid fills, level lines and blits that neither stretch nor turn, within the
// clip window; a stretch by 1.0 on both axes from phase 0, which samples each source pixel once, is such a blit. A
// fill stores the low bytes of its colour register, where the engine draws the colour in the destination's format
// (so red, 0xFFFF0000, fills a 16-bit buffer with 0x0000); a blit goes pixel by pixel in the directions given, and only
// between formats of one size. Every command is kept with the registers that it saw.
#pragma once

#include <array>
#include <deque>

#include "sim/core/chip.h"

namespace vemo::sim {

class Graphics {
public:
    static constexpr u32 kBank = 0x1409;

    using Registers = std::array<u16, 128>;

    explicit Graphics(Chip& chip);

    u32 Register(u32 index) const { return _chip.registers.Peek(kBank, index); }
    bool IsClockGated() const;

    // While it hangs its FIFO is full and it is busy.
    bool hung = false;
    // How often all its switches were written off while it hung.
    u32 resets = 0;
    // What the next reads of the status and of the virtual queue's fill give, one value a read.
    std::deque<u32> statuses;
    std::deque<u32> pendings;
    // A test may clear it.
    std::vector<Registers> commands;
    // As uploaded, with alpha in the top byte.
    std::array<u32, 256> palette{};
    u32 paletteWrites = 0;

private:
    struct Surface {
        u32 address;
        u32 pitch;
        u32 pixelBytes;
    };

    Surface SurfaceAt(u32 addressRegister, u32 pitchRegister, u32 format) const;
    std::span<u8> Pixel(const Surface& surface, s32 x, s32 y);
    bool IsInClip(s32 x, s32 y) const;
    u32 SourceFormat() const;
    u32 DestinationFormat() const;
    void Start(u32 command);
    void Fill(s32 right, s32 bottom);
    void Blit(u32 command);
    bool IsStretchByOne() const;
    void WritePalette(u32 strobe);

    Chip& _chip;
};

}  // namespace vemo::sim
