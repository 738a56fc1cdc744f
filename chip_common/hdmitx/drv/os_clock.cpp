// The transmitter's one clock, through the clock framework.
#include "base/engine_os.h"
#include "base/sync.h"
#include "hdmitx/debug.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kClockIndex = 0;

constinit Mutex gClockLock;  // the "clk" node may race an instance
constinit DeviceNode gpHdmitxDeviceNode;
constinit Slot<Clock> gClock;  // while there is a node

// The gate for both clock requests. The arrays must hold exactly kClockCount entries, and there
// must be a node. The caller holds gClockLock, since the node can be replaced at any time.
bool IsValidRequest(const u8* running, const u32* rate, u32 count) {
    return gpHdmitxDeviceNode && running != nullptr && rate != nullptr && count == kClockCount;
}

const char* ClockName() {
    return gpHdmitxDeviceNode.ClockName(kClockIndex);
}

// Gets the clock at the first request and keeps it for the later ones. It dereferences gClock, so
// the caller must have checked that there is a node.
bool AcquireClock(Caller caller = {}) {
    if (gpHdmitxDeviceNode.ClockCount() != kClockCount) {
        return false;
    }
    if (!*gClock && !gClock->Acquire(gpHdmitxDeviceNode, kClockIndex)) {
        CamOsPrintf("%s %d, Fail to get [Hdmitx] %s\n", caller.function, caller.line, ClockName());
        return false;
    }
    return true;
}

}  // namespace

// Keeps gClock filled exactly while there is a node. Naming the same node again keeps the clock
// already acquired, while another node gets a fresh Clock that AcquireClock fills on the next
// request.
bool SetClockNode(DeviceNode node) {
    const Guard guard(gClockLock);
    if (!node) {
        gClock.Reset();
    } else if (node.Native() != gpHdmitxDeviceNode.Native()) {
        gClock.Emplace();
    }
    gpHdmitxDeviceNode = node;
    return static_cast<bool>(node);
}

}  // namespace vemo::hdmitx

using namespace vemo;
using namespace vemo::hdmitx;

u32 DrvHdmitxOsSetDeviceNode(const CamPlatformDevice* device) {
    // A null device becomes an empty node, which releases the clock.
    return SetClockNode(device != nullptr ? DeviceNode(device) : DeviceNode());
}

u32 DrvHdmitxOsSetClkOn(const u8* running, const u32* rate, u32 count) {
    const Guard guard(gClockLock);
    if (!IsValidRequest(running, rate, count)) {
        return false;
    }
    HDMITX_OS_LOG("%s %d num_parents:%d \n", __func__, __LINE__, gpHdmitxDeviceNode.ClockCount());
    VEMO_TRACE_IF(_gbHdmitxOsDbgEn, "CLK_%d = %u\n", kClockIndex, *rate);
    if (!AcquireClock()) {
        return false;
    }
    // Only the first entry of each array is read. The rate that comes back is used for the trace
    // alone.
    const u32 rounded = StartEngineClock(*gClock, *rate, *running != 0);
    VEMO_TRACE_IF(_gbHdmitxOsDbgEn, "[Hdmitx] num_parents:%d-%d %15s En:%d, Rate:%u\n", kClockCount, kClockIndex + 1,
                  ClockName(), *running, rounded);
    return true;
}

u32 DrvHdmitxOsSetClkOff(const u8* running, const u32* rate, u32 count) {
    const Guard guard(gClockLock);
    if (!IsValidRequest(running, rate, count)) {
        return false;
    }
    HDMITX_OS_LOG("%s %d num_parents:%d\n", __func__, __LINE__, gpHdmitxDeviceNode.ClockCount());
    if (!AcquireClock()) {
        return false;
    }
    // With *running at 0 the clock is left as it is, and the call still succeeds.
    if (*running) {
        gClock->Off();
    }
    VEMO_TRACE_IF(_gbHdmitxOsDbgEn, "[Hdmitx] %d-%d, %15s En:%d, \n", kClockCount, kClockIndex + 1, ClockName(),
                  *running);
    return true;
}
