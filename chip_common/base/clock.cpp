#include "base/clock.h"

#include "base/time.h"

namespace vemo {
namespace {

// A multiplexer picks the fastest parent not above the rate, so ask for a little more than the one that is meant.
constexpr u32 kRateMarginHz = kHzPerMhz;

}  // namespace

bool Clock::Acquire(DeviceNode node, u32 index) {
    Release();
    _clock.Reset(CamOfClkGet(node.Native(), index));
    return static_cast<bool>(_clock);
}

bool Clock::AcquireNamed(DeviceNode node, const char* name) {
    Release();
    _clock.Reset(CamOfClkGetByName(node.Native(), name));
    return static_cast<bool>(_clock);
}

void Clock::Release() {
    Off();
    _clock.Reset();
}

bool Clock::On() {
    if (_on || !_clock || CamClkPrepare(Native()) != 0) {
        return _on;
    }
    _on = CamClkEnable(Native()) == 0;
    if (!_on) {
        CamClkUnprepare(Native());
    }
    return _on;
}

void Clock::Off() {
    if (std::exchange(_on, false)) {
        CamClkDisable(Native());
        CamClkUnprepare(Native());
    }
}

u32 Clock::Rate() const {
    return _clock ? CamClkGetRate(Native()) : 0;
}

u32 Clock::RoundRate(u32 rate) const {
    return _clock ? CamClkRoundRate(Native(), rate) : 0;
}

bool Clock::SetRate(u32 rate) {
    return _clock && CamClkSetRate(Native(), rate) == 0;
}

std::optional<u32> Clock::ParentRate(u32 index) const {
    CamClk* parent = Parent(index);
    return parent != nullptr ? std::optional(CamClkGetRate(parent)) : std::nullopt;
}

bool Clock::SelectParent(u32 index) {
    CamClk* parent = Parent(index);
    return parent != nullptr && CamClkSetParent(Native(), parent) == 0;
}

CamClk* Clock::Parent(u32 index) const {
    return _clock ? CamClkGetParentByIndex(Native(), index) : nullptr;
}

u32 StartEngineClock(Clock& clock, u32 rate, bool running) {
    const u32 rounded = clock.RoundRate(rate);
    clock.SetRate(rounded + kRateMarginHz);
    if (!running) {
        clock.On();
    }
    return rounded;
}

}  // namespace vemo
