// The switch of a test output path: the VIF's pattern at 1920 x 1080, scaled to 800 x 480 for a TTL panel.
#pragma once

#include <vemo/camera.h>

namespace vemo::ispmid {

void CameraSetSCL2TTL(u32 value);
u32 CameraGetSCL2TTL();

// Starts the pattern at the size of `attr`, if the switch holds the one value that arms it. 1 without `attr`, else 0.
s32 CameraSCL2TTL_Init(const CameraOpenAttr* attr);

}  // namespace vemo::ispmid
