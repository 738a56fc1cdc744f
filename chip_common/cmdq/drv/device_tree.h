// What the device tree says about an engine. Thread context.
#pragma once

#include "cmdq/hal/control.h"

namespace vemo::cmdq {

// The interrupt number, or -ENODEV.
s32 DrvCmdqGetIrqNum(u32 engine);

// The clock rate in MHz; 0 when the node has no clock, -ENODEV without a node.
s32 DrvCmdqGetClk(u32 engine);

constexpr u32 DRV_CMDQ_GetIntAtr() {
    return HAL_Linux_CMDQ_GetIntAtr();
}

}  // namespace vemo::cmdq
