// The display's interrupt lines. The upper layer serves a device's vertical sync and the DMA through these calls; the
// time-zone interrupt of each device is the display's own.
#pragma once

#include "disp/hal/objects.h"

namespace vemo::disp {

u32 DrvDispIrqGetIrqCount();
bool DrvDispIrqSetIsrNum(u32 line, u32 number);

// Each takes a device or the DMA.
bool DrvDispIrqGetIsrNum(const Ctx& ctx, u32& number);
bool DrvDispIrqEnable(const Ctx& ctx, u32 number, bool enable);
bool DrvDispIrqGetFlag(const Ctx& ctx, VemoDispIrqFlag& flag);
bool DrvDispIrqClear(const Ctx& ctx, const VemoDispIrqFlag& flag);

bool DrvDispIrqGetIsrNumByDevId(u32 deviceId, u32& number);

bool DrvDispIrqCreateInternalIsr(Ctx& device);
bool DrvDispIrqDestroyInternalIsr(const Ctx& device);

}  // namespace vemo::disp
