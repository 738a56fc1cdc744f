// Where each group takes its pixel clock from.
#pragma once

#include <vemo/types.h>

namespace vemo::vif {

/// The clock of MIPI pad `source`. Only a group's first channel has one.
void HalVif_SetPclkSource(u32 channel, u32 source, bool invert, bool gate);

/// The clock of parallel pad 0 or 1.
void HalVif_ParallelPclkSrc(u32 pad, u32 channel);

/// The BT656 clock of a group, for single or double edge and 1, 2 or 4 multiplexed channels.
void HalVif_BT656SE1MX(u32 group);
void HalVif_BT656DE1MX(u32 group);
void HalVif_BT656SE2MX(u32 group);
void HalVif_BT656DE2MX(u32 group);
void HalVif_BT656SE4MX(u32 group);
void HalVif_BT656DE4MX(u32 group);

}  // namespace vemo::vif
