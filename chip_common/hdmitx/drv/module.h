// The transmitter as a platform driver, for a module of its own. vemo.ko calls the start-up and shutdown steps instead.
#pragma once

namespace vemo::hdmitx {

// Answers 0 or a negated error number.
int DrvHdmitxModuleInit();
void DrvHdmitxModuleExit();

}  // namespace vemo::hdmitx
