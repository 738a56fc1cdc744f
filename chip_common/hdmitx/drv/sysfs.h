// The debugging files of /sys/class/velq/khdmitx.
#pragma once

#include "base/nodes.h"

namespace vemo::hdmitx {

void DrvHdmitxSysfsInit(CamDevice* device);

}  // namespace vemo::hdmitx
