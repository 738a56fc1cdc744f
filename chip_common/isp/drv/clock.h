// The ISP's clock: the rate that the module parameters choose, set through the device's clock or, without a device,
// directly in the clock generator. Thread context; rates in Hz.
#pragma once

#include <platform/device.h>

#include "base/log.h"

namespace vemo::isp {

// Starts the device's clock at the preset rate, or else at that index; and stops it.
void IspClkGenInit(CamPlatformDevice* device, s32 index);
void IspClkGenDeinit();

void Isp_Clock_Suspend();
void Isp_Clock_Resume();

// Answers whether the rate is one of the clock's. A refusal is logged through `printer`.
bool DrvIspModuleSetClkRate(CamPlatformDevice* device, u32 rate, Printer printer = Printer::kPlain);
void DrvIspModuleCloseClk(CamPlatformDevice* device);
void DrvIspModulePreSetClkRate(u32 rate);
u32 DrvIspModuleGetClkRate();

}  // namespace vemo::isp
