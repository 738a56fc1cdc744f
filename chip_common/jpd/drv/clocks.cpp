#include "jpd/drv/clocks.h"

#include <algorithm>
#include <array>

#include "base/log.h"
#include "base/sync.h"

namespace vemo::jpd {
namespace {

constexpr u32 kMostNodeClocks = 8;
constexpr u32 kParentsConsidered = 2;

constinit Mutex gNodeClocksLock;
constinit DeviceNode gpJPDDeviceNode;
constinit Slot<std::array<Clock, kMostNodeClocks>> gNodeClocks;

}  // namespace

bool DrvJPDOsSetDeviceNode(DeviceNode node) {
    gpJPDDeviceNode = node;
    return static_cast<bool>(node);
}

void DrvJpdOsSetClk(u32 rate, Printer printer) {
    const Guard guard(gNodeClocksLock);
    auto& clocks = gNodeClocks ? *gNodeClocks : gNodeClocks.Emplace();
    for (u32 index = 0; index < std::min(gpJPDDeviceNode.ClockCount(), kMostNodeClocks); ++index) {
        Clock& clock = clocks[index];
        if (!clock && !clock.Acquire(gpJPDDeviceNode, index)) {
            VEMO_PRINT(printer, "[%s] Fail to get clk!\n", __func__);
            continue;
        }
        clock.SetRate(rate);
        clock.On();
    }
}

void ReleaseNodeClocks() {
    const Guard guard(gNodeClocksLock);
    gNodeClocks.Reset();
}

void DeviceClock::JpdDevClkInit(u32 requestedRate) {
    const DeviceNode node = DeviceNode::Find("velq,njpd");
    if (!_main.AcquireNamed(node, "CKG_jpd")) {
        CamOsPrintf("clock error\n");
        return;
    }
    _second.Acquire(node, 1);
    const u32 rate = JpdDevClkRate(requestedRate);
    _rate = _main.SetRate(rate) ? rate : _main.Rate();
}

bool DeviceClock::JpdDevClkOn(bool on) {
    if (!_main) {
        CamOsPrintf("invalid clk handle!\n");
        return false;
    }
    if (on) {
        _second.On();
        CamOsPrintf("enable clock[0] @%d(hz)\n", _rate);
        _main.SetRate(_rate);
        return _main.On();
    }
    for (Clock* clock : {&_main, &_second}) {
        clock->SelectParent(0);
        clock->Off();
    }
    return true;
}

void DeviceClock::JpdDevClkDeinit() {
    if (_main.IsOn()) {
        JpdDevClkOn(false);
    }
    _main.Release();
    _second.Release();
}

// The slowest parent that reaches the request, or else the fastest.
u32 DeviceClock::JpdDevClkRate(u32 requested) const {
    u32 best = 0;
    for (u32 index = 0; index < kParentsConsidered; ++index) {
        const u32 rate = _main.ParentRate(index).value_or(0);
        if (best < requested ? rate > best : rate >= requested && rate < best) {
            best = rate;
        }
    }
    return best;
}

}  // namespace vemo::jpd
