// The entry and exit of a display that is built into the kernel, where a platform driver starts it.
// The loadable module starts it directly, by the steps in module/steps.h.
#pragma once

namespace vemo::disp {

int DrvDispModuleInit();
void DrvDispModuleExit();

}  // namespace vemo::disp
