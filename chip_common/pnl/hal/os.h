// What the board tells the panel: through its pad table, and through the panel's device-tree node.
#pragma once

#include <span>

#include "base/device_tree.h"

namespace vemo::pnl {

// Whether the board has set the pads itself, so that the sequences must leave them alone.
bool DrvPnlOsPadMuxActive();
// The mode that the board's pad table gives the parallel outputs.
u32 DrvPnlOsPadMuxGetMode();

// Answers whether there is a node. The functions below need one.
bool DrvPnlOsSetDeviceNode(DeviceNode node);
// The node's pad mode for a parallel RGB panel of that output bit mode. 0 when it has none, or `select` is not 0.
u32 DrvPnlOsGetMode(u32 select, u32 bitMode);

// The panel has no clocks of its own, so these only check that neither the caller nor the node names any.
bool DrvPnlOsSetClkOn(std::span<const u32> rates);
bool DrvPnlOsSetClkOff();

}  // namespace vemo::pnl
