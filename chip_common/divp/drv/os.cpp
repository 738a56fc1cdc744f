#include "divp/drv/os.h"

#include "base/clock.h"
#include "base/time.h"
#include "divp/hal/debug.h"

extern "C" {
constinit unsigned long gDivpClk = 432'000'000;  // Hz
}

namespace vemo::divp {
namespace {

// A multiplexer picks the fastest parent not above the rate, so ask for a little more than the one that is meant.
constexpr u32 kRateMarginHz = kHzPerMhz;

struct Device {
    bool lookedUp;
    DeviceNode node;
    CamPlatformDevice* platformDevice;
    u32 irq;
};

constinit Device gDevice{};
constinit Slot<Clock> gClock;

void _DRV_DIVP_OS_GetDevice() {
    gDevice.lookedUp = true;
    gDevice.node = DeviceNode::Find("velq,dip");
    gDevice.platformDevice = gDevice.node ? CamOfFindDeviceByNode(gDevice.node.Native()) : nullptr;
    if (gDevice.platformDevice != nullptr) {
        gDevice.irq = gDevice.node.IrqNumber();
    }
}

bool HasDevice(const char* caller = __builtin_FUNCTION()) {
    DRV_DIVP_OS_Init();
    if (!gDevice.node) {
        DIVP_ERROR_AS(caller, "_gpDevNode == NULL");
    } else if (gDevice.platformDevice == nullptr) {
        DIVP_ERROR_AS(caller, "_gpPlatDev == NULL");
    }
    return gDevice.platformDevice != nullptr;
}

}  // namespace

void DRV_DIVP_OS_Init() {
    if (!gDevice.lookedUp) {
        _DRV_DIVP_OS_GetDevice();
    }
}

void DRV_DIVP_OS_DeInit() {
    gDevice = {};
}

bool DRV_DIVP_OS_ClkOn() {
    if (!HasDevice()) {
        return false;
    }
    DIVP_MESSAGE("[%s] gDivpClk = %ld\n", __func__, gDivpClk);
    const u32 clocks = gDevice.node.ClockCount();
    if (clocks == 0) {
        return true;
    }
    if (!gClock && !gClock.Emplace(gDevice.node, 0)) {
        DIVP_ERROR("Fail to get DIVP clk!");
        gClock.Reset();
        return false;
    }
    const u32 rate = gClock->RoundRate(static_cast<u32>(gDivpClk) + kRateMarginHz);
    if (gbClkRateEn != 0) {
        gClock->SetRate(rate);
    }
    DIVP_MESSAGE("[%s] iNumParents:%d! %s %ld\n", __func__, clocks, gDevice.node.ClockName(0), static_cast<long>(rate));
    gClock->On();
    return true;
}

void DRV_DIVP_OS_ClkOff() {
    if (HasDevice()) {
        gClock.Reset();
    }
}

std::optional<u32> DRV_DIVP_OS_GetIrqNum() {
    if (!HasDevice()) {
        return std::nullopt;
    }
    DIVP_MESSAGE("[%s] Virtual IRQ: %d\n", __func__, gDevice.irq);
    return gDevice.irq;
}

}  // namespace vemo::divp
