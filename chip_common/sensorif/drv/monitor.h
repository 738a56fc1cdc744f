// Watches that the running sensors still deliver frames.
#pragma once

#include <vemo/types.h>

namespace vemo::sensorif {

/// Process context.
void DrvSensorMonitor(u32 pad, bool on);
bool IsMonitored(u32 pad);

/// What the monitor has the work queue do for a pad that has stalled.
void _DrvSensorifMonitorProc(u32 pad);

}  // namespace vemo::sensorif
