// LDC's clock: chosen by the module's parameters when a device is created, and changed through sysfs. Rates are in Hz.
#pragma once

#include <vemo/types.h>

#include "base/log.h"

namespace vemo::ldc {

constexpr s32 kNoClockIndex = -1;

enum class ClockPath { Framework, Register };

void DRV_LDC_Init_ClockSetting();
void DRV_LDC_DeInit_ClockSetting();

// The rate must be that of one of the clock's parents; 0 stands for the current one. Another rate still becomes the
// current one before the call fails. Through the register, both calls also open the clock's gate. A refusal of a rate
// is logged through `printer`.
bool DRV_LDC_DevClkSetByRate(u32 rate, ClockPath path, Printer printer = Printer::kPlain);
bool DRV_LDC_DevClkSetByIndex(u32 index, ClockPath path);
void DRV_LDC_DevCloseClk(ClockPath path);
u32 DRV_LDC_DevClkGetRate();
bool DRV_LDC_DevClkGetEnable();

// For the next device. A rate other than 0 goes before an index.
void DRV_LDC_ModulePreSetClkRate(u32 rate);
void DRV_LDC_ModulePreSetClkIdx(s32 index);

}  // namespace vemo::ldc
