// A clock of a device-tree node.
#pragma once

#include <optional>

#include "base/device_tree.h"

namespace vemo {

// Owns the handle and at most one enable, and gives both back when it goes. Thread context; rates in Hz.
// Everything fails harmlessly on a clock that was not found.
class Clock : Pinned {
public:
    constexpr Clock() = default;
    Clock(DeviceNode node, u32 index) { Acquire(node, index); }
    ~Clock() { Release(); }

    bool Acquire(DeviceNode node, u32 index);
    bool AcquireNamed(DeviceNode node, const char* name);
    void Release();
    explicit operator bool() const { return static_cast<bool>(_clock); }
    CamClk* Native() const { return _clock.Get(); }

    // Prepares and enables, or the reverse. Neither counts: a second call does nothing.
    bool On();
    void Off();
    bool IsOn() const { return _on; }

    u32 Rate() const;
    u32 RoundRate(u32 rate) const;
    bool SetRate(u32 rate);

    // Nothing past the last parent.
    std::optional<u32> ParentRate(u32 index) const;
    bool SelectParent(u32 index);

private:
    CamClk* Parent(u32 index) const;

    Handle<CamClk, CamClkPut> _clock;
    bool _on = false;
};

// An engine's clock at its start: sets the rate, and switches the clock on unless its gate register has shown it
// `running`. Answers the rounded rate.
u32 StartEngineClock(Clock& clock, u32 rate, bool running);

}  // namespace vemo
