// The debug files of the class device "ldc".
#pragma once

#include <platform/nodes.h>

namespace vemo::ldc {

void DRV_LDC_Init_Sysfs(CamDevice* device);

}  // namespace vemo::ldc
