/*
 * Reads the board's pad table and the panel's device-tree node. DrvPnlOsSetDeviceNode keeps the
 * node in one variable, from which the mode and clock functions read it, so it must be called
 * before them. The clock functions switch nothing; they compare the node's clock count with 0.
 */
#include "pnl/hal/os.h"

#include <platform/board.h>

#include "pnl/hal/log.h"

namespace vemo::pnl {
namespace {

constexpr u32 kParallelPadFunction = 0xB0019;
constexpr u32 kSixteenBitMode = 3;

constinit DeviceNode gpPnlDeviceNode;

}  // namespace

bool DrvPnlOsPadMuxActive() {
    return kdrv_padmux_active() != 0;
}

u32 DrvPnlOsPadMuxGetMode() {
    return static_cast<u32>(kdrv_padmux_getmode(kParallelPadFunction));
}

bool DrvPnlOsSetDeviceNode(DeviceNode node) {
    gpPnlDeviceNode = node;
    return static_cast<bool>(node);
}

u32 DrvPnlOsGetMode(u32 select, u32 bitMode) {
    // Any bit mode but kSixteenBitMode reads the 24-bit property.
    const char* property = bitMode == kSixteenBitMode ? "ttl-16bit-mode" : "ttl-24bit-mode";
    return select == 0 ? gpPnlDeviceNode.U32(property).value_or(0) : 0;
}

bool DrvPnlOsSetClkOn(std::span<const u32> rates) {
    // The rates must come empty: naming even one is refused before the node's clocks are counted.
    if (!gpPnlDeviceNode || !rates.empty()) {
        PNL_ERROR("%s %d, Param Null, DeviceNode:%x, ClkRate:%x, ClkSize:%zu\n", AddressBits(gpPnlDeviceNode.Native()),
                  AddressBits(rates.data()), rates.size());
        return false;
    }
    const u32 clockCount = gpPnlDeviceNode.ClockCount();
    PNL_TRACE(kTraceClocks, "%s %d num_parents:%d \n", clockCount);
    if (clockCount != 0) {
        PNL_ERROR("%s %d, num_parents %d != %d\n", clockCount, 0);
    }
    return clockCount == 0;
}

bool DrvPnlOsSetClkOff() {
    if (!gpPnlDeviceNode) {
        return false;
    }
    const u32 clockCount = gpPnlDeviceNode.ClockCount();
    PNL_TRACE(kTraceClocks, "%s %d num_parents:%d\n", clockCount);
    return clockCount == 0;
}

}  // namespace vemo::pnl
