// LDC's clock by its registers, past the clock framework. Rates are in Hz.
#pragma once

#include <vemo/types.h>

#include "base/log.h"

namespace vemo::ldc {

constexpr u32 HAL_LDC_GetSupportClockNum() {
    return 7;
}

// 0 past the last one.
u32 HAL_LDC_GetClockRateByIdx(u32 index);
u32 HAL_LDC_GetDefaultClockRateHz(bool overdriven);
// An unknown rate selects the usual default, and 0 closes the gate.
void HAL_LDC_SetClockRate(u32 rate);
void HAL_LDC_SetClockOnOff(bool on);
void HAL_LDC_ShowAllClock();

// How many of 16 clock cycles the engine gets. These need a bank.
void HAL_LDC_SetWorkingClockDiv(u32 sixteenths);
void HAL_LDC_SetIdleClockDiv(u32 sixteenths);
// The list goes through `printer`.
void HAL_LDC_ShowAllClockDiv(Printer printer);

}  // namespace vemo::ldc
