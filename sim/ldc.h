// The lens-distortion corrector's control path. It moves no pixels and reads no tables.
//
// Conventions that the model had to choose:
// - A block takes kBlockTime. The start bit reads 0, and starts nothing while the engine is off or in reset, or while
//   its memory requests are held. A reset abandons the running block.
// - The CPU's flags and the queue's are kept apart, each with its mask, enable and clear register. A queue's event
//   fires when an unmasked flag rises, so one that was not cleared fires no more.
// - A failed block raises its error flags instead of "done". They interrupt the CPU whatever the mask.
#pragma once

#include <deque>

#include "sim/core/chip.h"

namespace vemo::sim {

class Ldc {
public:
    static constexpr u32 kBase = 0x12F000;
    static constexpr u32 kLine = 160;
    static constexpr Time kBlockTime = 100us;

    explicit Ldc(Chip& chip);
    Ldc(const Ldc&) = delete;

    // Makes a run fail with these flags, after `goodRuns` more that succeed.
    void FailAfter(u32 goodRuns, u16 flags);
    u32 BlocksStarted() const { return _started; }

private:
    bool CanStart() const;
    void Finish();
    void UpdateLine();

    Chip& _chip;
    // The flags that the next runs end with; "done" when there are none.
    std::deque<u16> _outcomes;
    u16 _cpuFlags = 0;
    u16 _queueFlags = 0;
    u32 _started = 0;
    u32 _resets = 0;
};

}  // namespace vemo::sim
