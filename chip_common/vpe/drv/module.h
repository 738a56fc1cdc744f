// What the start-up step has found in the device tree.
#pragma once

#include "base/device_tree.h"

namespace vemo::vpe {

DeviceNode ScalerNode();
// The line of an interrupt group; 0 when the node has none.
u32 DrvSclOsGetSclIrqID(u32 group);

}  // namespace vemo::vpe
