// The engine's clock, and the others of its node that have to run with it.
#pragma once

#include <array>

#include "base/clock.h"

namespace vemo::jpe {

inline constexpr char kCompatible[] = "velq,fenwyk-jpe";
constexpr u32 kMostClockSources = 6;

// In Hz: the rate that is wanted at first, and then the one that a device's clock was started with.
extern constinit u32 jpe_clock;

struct JpeClocks {
    Clock main;
    std::array<Clock, 5> further;
    u32 rate = 0;
    bool on = false;
};

void jpe_dev_init(JpeClocks& clocks);
void jpe_dev_deinit(JpeClocks& clocks);

// The slowest source that reaches the wanted rate, or else the fastest; 0 without sources.
u32 JpeDevClkRate(const JpeClocks& clocks, u32 wanted);
// Switches to that source. The clock stays on or off.
bool SelectRate(JpeClocks& clocks, u32 wanted);
s32 JpeDevClkOn(JpeClocks& clocks, bool on);

}  // namespace vemo::jpe
