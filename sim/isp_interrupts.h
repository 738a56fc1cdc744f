// The ISP's seven interrupt groups and its events for the command queues. Get it with chip.Get<IspInterrupts>().
//
// Each group has a mask, a force, a clear and a status register. Status bits are latched until a clear, which is a
// pulse and reads 0; a forced bit shows in the status while it is forced.
//
// Conventions of the model: everything starts masked, and an event reaches the trigger bus at the moment when it
// becomes both set and unmasked.
#pragma once

#include "sim/core/chip.h"

namespace vemo::sim {

class IspInterrupts {
public:
    static constexpr u32 kIrqLine = 148;

    // Groups count from 1.
    struct Status {
        u32 group;
        u32 bit;
    };
    static constexpr Status kFifoFull[] = {{1, 6}, {1, 7}, {1, 8}, {7, 2}};
    static constexpr Status kIdle{1, 10};
    static constexpr Status kFrameStart{1, 12};
    static constexpr Status kHdrDone{2, 8};
    static constexpr Status kRotationDone{2, 10};
    static constexpr Status kRotationError{2, 11};
    static constexpr Status kFrameDone{2, 14};
    static constexpr Status kDenoiseDone{3, 0};
    static constexpr Status kReadDone[] = {{3, 3}, {3, 4}};
    static constexpr Status kOutputDone{3, 5};
    static constexpr Status kOutputLineHit{3, 6};
    static constexpr Status kMloadDone{4, 0};
    static constexpr Status kAeDone{4, 1};
    static constexpr Status kAwbDone{4, 3};
    static constexpr Status kAfDone{4, 7};
    static constexpr Status WriteDone(u32 dma) { return {5 + dma / 4, dma % 4 * 3}; }
    static constexpr Status WriteLineHit(u32 dma) { return {5 + dma / 4, dma % 4 * 3 + 1}; }

    enum class QueueEvent {
        FrameEnd,
        FrameStart,
        OutputDone,
        OutputLineHit,
        MloadDone,
        HdrStored,
        HdrFetched,
        Fetched
    };

    explicit IspInterrupts(Chip& chip);

    void Raise(Status status);
    void Raise(QueueEvent event);
    bool IsLatched(Status status) const;

private:
    void HookGroup(u32 group);
    u32 Active(u32 group) const;
    void Latch(u32 group, u32 bit);
    void Update();

    Chip& _chip;
    std::map<u32, u32> _announced;  // by group of queue events
};

}  // namespace vemo::sim
