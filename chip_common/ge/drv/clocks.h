// The clocks of the engine's device-tree node, and the sysfs file that sets their rate.
#pragma once

#include "base/device_tree.h"
#include "base/log.h"
#include "base/nodes.h"

namespace vemo::ge {

// Stands for the first parent, which is the memory's clock.
constexpr u32 kMemoryClockRate = 0;

// Answers whether there is a node. The clocks of the one before are switched off and given back.
bool DrvGeOsSetDeviceNode(DeviceNode node);

// Sets every clock's rate, in Hz, and switches it on. A clock that cannot be had is logged through `printer`.
void DrvDeOsSetClk(u32 rate, Printer printer = Printer::kPlain);
// The same with the memory clock, but it stops at a clock that is missing.
bool DrvGeOsSetClkOn();
// The clocks stay on until the node is given up, so this always answers false.
bool DrvGeOsSetClkOff();

void DrvGeSysfsInit(CamDevice* device);

}  // namespace vemo::ge
