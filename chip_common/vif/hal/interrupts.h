// The VIF's two sets of interrupt registers. The driver serves the per-channel (ITU TDM) set, for every kind of bus.
#pragma once

#include <vemo/types.h>

namespace vemo::vif {

/// The bits of the per-channel set.
constexpr u32 kIrqFrameStart = 1 << 0;
constexpr u32 kIrqLineCount0 = 1 << 1;
constexpr u32 kIrqLineCount1 = 1 << 2;
constexpr u32 kIrqPixelCount = 1 << 3;
constexpr u32 kIrqAll = 0xF;

void HalVif_ITU_TDM_IrqMask(u32 channel, u32 bits);
void HalVif_ITU_TDM_IrqUnMask(u32 channel, u32 bits);
u32 HalVif_ITU_TDM_IrqMaskGet(u32 channel);
void HalVif_ITU_TDM_IrqForce(u32 channel, u32 bits);
void HalVif_ITU_TDM_IrqClr(u32 channel, u32 bits);
void HalVif_ITU_TDM_IrqClr1(u32 channel, u32 bits);
u32 HalVif_ITU_TDM_IrqFinalStatus(u32 channel);
u32 HalVif_ITU_TDM_IrqRawStatus(u32 channel);

/// The per-group set, nine bits wide. Only its status can be reached through channels other than a group's first.
void HalVif_IrqMask(u32 channel, u32 bits);
void HalVif_IrqUnMask(u32 channel, u32 bits);
u32 HalVif_IrqMaskGet(u32 channel);
void HalVif_IrqForce(u32 channel, u32 bits);
void HalVif_IrqClr(u32 channel, u32 bits);
/// Pulses the bits in the clear register.
void HalVif_IrqClr1(u32 channel, u32 bits);
u32 HalVif_IrqFinalStatus(u32 channel);
u32 HalVif_IrqRawStatus(u32 channel);

}  // namespace vemo::vif
