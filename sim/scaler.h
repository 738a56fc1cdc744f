// The scaler with its rotation engine, which is also all of DIVP's hardware.
//
// Conventions that the model had to choose:
// - A frame takes kFrameTime, and its pixels move at its end, by the registers as they are then.
// - Start bits and clear registers read 0. A started port waits for the next frame of its input, and a 0 does not take
//   the start back. It writes only while its DMA is on and its clock is not gated.
// - The CPU's 48 flags are the same in all four groups; only the masks differ, and they start out set. A queue's event
//   fires whatever its mask, and also when it is forced.
// - Scaling picks the nearest pixel by the factor and phase registers. The filter SRAM is only stored. A stage that is
//   set up for another size than it gets is a fault.
// - A mirroring DMA is given the last 16-byte unit of each line (planar formats: the line ends on 32 pixels).
// - Rotation is clockwise. Tiles are written as NV12. RGB input gets a luma offset of 16 only when its read DMA asks
//   for limited range, and a chroma offset of 128 always. An RGB output's alpha is the low byte of its colour register.
// - A port that feeds an encoder writes nothing. The pattern generator and the resets are only stored.
#pragma once

#include "sim/core/chip.h"
#include "sim/image.h"

namespace vemo::sim {

class Scaler {
public:
    static constexpr u32 kPorts = 6;
    static constexpr u32 kFirstLine = 152;
    static constexpr Time kFrameTime = 1ms;

    // Also the number of each input's interrupt group and line.
    enum class Input : u32 { Isp, Vif, ReadDma, Dip };

    // Rows 0 to 63 are the vertical filter, and the others the horizontal one.
    using Sram = std::array<u64, 128>;

    explicit Scaler(Chip& chip);
    Scaler(const Scaler&) = delete;

    // Begins a frame of a real-time input, with a YUV picture.
    void Stream(Input input, Image picture);

    const Sram& FilterSram(u32 port) const { return _srams.at(port); }
    // The frames that a port, or the rotation engine, has finished.
    u32 FramesOf(u32 port) const { return _frames.at(port); }
    u32 Rotations() const { return _rotations; }

private:
    void OnStrobe(u32 address, u32 bit, std::function<void()> action);
    void HookInterrupts();
    void HookQueueEvents(u32 group);
    void HookSram(u32 port);

    void BeginFrame(Input input, std::function<Image()> picture);
    void BeginRead(Input input, u32 bank);
    void BeginRotation();
    bool IsReadyFor(u32 port, Input input) const;
    bool IsGated(u32 port) const;
    void Write(u32 port, const Image& picture);

    void RaiseFlag(u32 flag);
    void RaiseEvent(u32 group, u32 bit);
    void UpdateLines();

    Chip& _chip;
    u64 _flags = 0;
    std::array<bool, kPorts> _started{};
    std::array<u32, kPorts> _frames{};
    u32 _rotations = 0;
    std::array<Sram, kPorts> _srams{};
};

}  // namespace vemo::sim
