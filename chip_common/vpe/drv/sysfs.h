// The files of the class device "kscl".
#pragma once

#include <platform/nodes.h>

namespace vemo::vpe {

void DrvSclSysfsInit(CamDevice* device);

}  // namespace vemo::vpe
