#include "rgn/drv/clock.h"

#include "base/clock.h"
#include "rgn/hal/gop.h"
#include "rgn/hal/log.h"

namespace vemo::rgn {
namespace {

constinit Slot<Clock> gHeldClocks[VEMO_RGN_AT_COUNT];

}  // namespace

void DrvRgnOsSetGopClkEnable(u32 point, u32 gop) {
    Slot<Clock>& clock = gHeldClocks[point];
    const DeviceNode node = DeviceNode::Find("velquarin,gop");
    const u32 index = HalGopGetClkNum(gop);
    if (clock || index >= node.ClockCount()) {
        return;
    }
    if (!clock.Emplace(node, index)) {
        CamOsPrintf(VEMO_WARNING "Fail to get [RGN] clk!\n");
        clock.Reset();
        return;
    }
    VEMO_LOG_IF(gbrgndbglv.Has(kTraceDriver), VEMO_DEBUG "[RGN] clk on num_parents:%d! %s\n", node.ClockCount(),
                node.ClockName(index));
    clock->On();
}

void DrvRgnOsSetGopClkDisable(u32 point) {
    gHeldClocks[point].Reset();
}

}  // namespace vemo::rgn
