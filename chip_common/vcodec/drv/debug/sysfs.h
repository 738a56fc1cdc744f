// /sys/venc: log levels, encoder tuning, the firmware's UART and the three clocks.
#pragma once

#include "base/nodes.h"

namespace vemo::vcodec {

// At probe and at removal.
void venc_sys_init();
void venc_sys_deinit();

// Null when the directory could not be made.
SysfsDirectory* venc_sys();

}  // namespace vemo::vcodec
