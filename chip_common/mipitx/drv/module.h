// The entry and exit of a transmitter driver that is built into the kernel, where a platform driver starts it.
// The loadable module starts it directly, by the steps in module/steps.h.
#pragma once

namespace vemo::mipitx {

// Answers 0 or a negated error number.
int DrvMipiTxCsiModuleInit();
void DrvMipiTxCsiModuleExit();

}  // namespace vemo::mipitx
