// Watches the frame PLL of the VGA DAC. It mutes the output while the PLL is disturbed, so that no monitor sees a torn
// signal, and resets the PLL when the disturbance lasts.
#pragma once

#include <vemo/types.h>

namespace vemo::disp {

// Once a frame, from the device's time-zone interrupt. While the device's monitor bit is off it only forgets its past.
void StepLockMonitor(u32 deviceId);

// Switches the three channels of the DAC.
void HalDispIrqSetDacEn(bool on);

}  // namespace vemo::disp
