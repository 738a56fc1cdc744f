// The decoder's clocks. Thread context; rates in Hz.
#pragma once

#include "base/clock.h"
#include "base/log.h"

namespace vemo::jpd {

constexpr u32 kDefaultClockHz = 432'000'000;

// Answers whether there is a node.
bool DrvJPDOsSetDeviceNode(DeviceNode node);
// Sets every clock of that node, and keeps them on until ReleaseNodeClocks. A clock that cannot be had is logged
// through `printer`.
void DrvJpdOsSetClk(u32 rate, Printer printer = Printer::kPlain);
void ReleaseNodeClocks();

// A device's own hold on the engine clock. A missing one leaves the engine at its boot rate.
class DeviceClock {
public:
    ~DeviceClock() { JpdDevClkDeinit(); }

    void JpdDevClkInit(u32 requestedRate);
    bool JpdDevClkOn(bool on);
    void JpdDevClkDeinit();

private:
    u32 JpdDevClkRate(u32 requested) const;

    Clock _main;
    Clock _second;
    u32 _rate = 0;
};

}  // namespace vemo::jpd
