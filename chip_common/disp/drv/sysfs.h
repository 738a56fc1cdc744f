// The files of the class device "kdisp", for debugging and bring-up.
#pragma once

#include "base/nodes.h"

namespace vemo::disp {

void DrvDispSysfsInit(CamDevice* device);

}  // namespace vemo::disp
