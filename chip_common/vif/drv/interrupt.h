// The one interrupt line of the VIF, and its statistics.
#pragma once

#include "base/page_writer.h"
#include "vif/input.h"

namespace vemo::vif {

int vif_isr(u32 irq, void* cookie);

/// Masks every channel's interrupts.
void DrvVif_SetDefaultIntsMask();

/// Switches the group-wide interrupts, which the handler does not serve. Returns 1.
int DrvVif_EnableInterrupt(u32 channel, bool on);

void DrvVif_ResetIntStats();
void DrvVif_IntShow(u32 channel, PageWriter& page);

}  // namespace vemo::vif
