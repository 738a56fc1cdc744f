// The scaler's interrupts. The upper layer owns the lines, and calls in from its handlers. Any context.
#pragma once

#include <vemo/scaler.h>

#include <optional>

#include "vpe/hal/types.h"

namespace vemo::vpe {

// An input's open mode is its SclIrqMode bits, and above them these two port masks.
constexpr u32 kOpenModeFlags = 0x33;
constexpr u32 kOpenModeMatchLineShift = 8;
constexpr u32 kOpenModePortShift = 16;

void DrvSclIrqInit();
void DrvSclIrqExit();

SclIsrType IsrTypeOf(const SclIrqConfig& config);
bool DrvSclIfEnableIrq(const SclIrqConfig& config);
// Answers SclIrqEvent bits.
u32 DrvSclIrqIsrHandler(SclIsrType type, u64 nowUs);
void DrvSclIfGetActiveBuf(SclActiveBufInfo* entries);

u32 DrvSclIrqGetSclIsrOpenMode(SclIsrType type);
// The first input whose interrupts were enabled with this port.
std::optional<SclIsrType> DrvSclIrqGetIsrType(u32 port);

// Whether the queue has finished every frame that was submitted.
bool DrvSclIrqGetIsCMDQIdle(SclIsrType type);
void DrvSclIrqSetCMDQIdle(SclIsrType type, bool idle);
// Taken to be so when the interrupts that would tell are off.
bool DrvSclIrqGetIsBlankingRegion(SclIsrType type);

}  // namespace vemo::vpe
