// The selector of the scaler's clock, Fclk1, for when the kernel's clock framework is not asked. Rates in Hz.
#pragma once

#include <vemo/types.h>

namespace vemo::vpe {

constexpr u32 kFclk1Rates = 8;

// 0 stops the clock. An unknown rate selects the fastest.
void HalSclHwSetFclk1Clock(u32 rate);
u32 HalSclHwGetDefaultFclk1Clock(bool overdrive);
void HalSclHwShowAllFclk1Clock();

}  // namespace vemo::vpe
