// The sixteen write DMAs, which the VIF and the ISP share, and the ISP scaler's interrupt, which reports them.
// Get it with chip.Get<WriteDmas>().
//
// A trigger arms a DMA for one frame. Address, pitch and fence are taken over when that frame starts; the data, the
// fence's read-back and the done address appear when it ends. Switching a DMA off or resetting its group loses the
// frame in flight.
//
// Conventions of the model: 10- and 12-bit samples are packed without gaps, lowest bit first; a sample of another
// width than the DMA's keeps its top bits; with two addresses, field 1 goes to the second; a compressed frame takes
// its time but writes nothing, and so does one whose base address has its top bit set (as it is for no buffer); of
// the memory-unit select only the low bit counts, as the model's memory has two units.
#pragma once

#include <array>

#include "sim/core/chip.h"
#include "sim/picture.h"

namespace vemo::sim {

class WriteDmas {
public:
    static constexpr u32 kCount = 16;
    static constexpr u32 kIrqLine = 145;

    // The line hit comes at the DMA's line-count line, or without one just before the end.
    enum class Event { Start, LineHit, Done };

    explicit WriteDmas(Chip& chip);

    // A frame begins at the DMA's input. Answers whether the DMA was armed for it.
    bool Feed(u32 dma, const Picture& picture);

    // For the ISP, which has interrupts of its own for DMAs 0-7.
    void Listen(std::function<void(u32 dma, Event event)> listener) { _listeners.push_back(std::move(listener)); }

    // Raises the ISP scaler's "FIFO full" for input FIFO 0-3.
    void OverflowFifo(u32 fifo);

    // From now on a frame's fence reads back this long after the frame's end, as on a busy bus.
    void DelayFences(Time delay) { _fenceDelay = delay; }

    // The next frame that the DMA takes is lost on its way to memory: nothing of it is written, and its fence does
    // not read back. The rest goes on as usual.
    void LoseNextFrame(u32 dma) { _engines[dma].losesNext = true; }

    // The bytes that a line of samples becomes in memory.
    static std::vector<u8> PackLine(const Picture& picture, u32 y, u32 pixels, u32 bits);

private:
    struct Transfer {
        Picture picture;
        u32 baseWords;
        u32 address;
        u32 pitch;
        u32 fence;
        u32 bits;
        bool writes;
        bool lost = false;
    };

    struct Engine {
        bool armed = false;
        bool losesNext = false;
        VirtualClock::Event lineHit;
        VirtualClock::Event done;
    };

    void HookEngine(u32 dma);
    void HookInterruptGroup(u32 group);
    Transfer Latch(u32 dma, const Picture& picture) const;
    void Finish(u32 dma, const Transfer& transfer);
    void Abort(u32 dma);
    void Tell(u32 dma, Event event) const;
    void Raise(u32 group, u32 bit);
    void UpdateLine();

    Chip& _chip;
    std::array<Engine, kCount> _engines;
    std::vector<std::function<void(u32, Event)>> _listeners;
    Time _fenceDelay{};
};

}  // namespace vemo::sim
