// The entry and exit of a panel driver that is built into the kernel, where a platform driver starts it.
// The loadable module starts it directly, by the steps in module/steps.h.
#pragma once

namespace vemo::pnl {

// Answers 0 or a negated error number.
int DrvPnlModuleInit();
void DrvPnlModuleExit();

}  // namespace vemo::pnl
