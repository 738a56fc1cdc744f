// The control pins and the master clock of a sensor pad. Each function returns 0 or -1.
#pragma once

#include <vemo/vif.h>

namespace vemo::vif {

int DrvVif_SensorReset(u32 pad, u32 on);
int DrvVif_SensorPdwn(u32 pad, u32 on);
int DrvVif_SetMclk(u32 pad, u32 on, u32 rateKhz);

/// 0 when the pad can drive that rate.
int DrvVif_QueryMCLK(u32 pad, u32 rateKhz);

}  // namespace vemo::vif
