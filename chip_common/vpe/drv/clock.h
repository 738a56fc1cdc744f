// The scaler's clock, Fclk1. Rates in Hz.
#pragma once

#include <vemo/types.h>

namespace vemo::vpe {

// Starts the clock at the preset or the default rate.
void DrvSclModuleClkInit();
void DrvSclModuleClkDeInit();

// For the "clk" file: writes the selector behind the clock framework's back, and presets the rate. 0 stops the clock.
void OverrideClock(u32 rate);
void ForgetClockPresets();

}  // namespace vemo::vpe
