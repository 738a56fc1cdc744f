// The driver's own side of the input masks; "vif/input.h" has the part that other components use.
#pragma once

#include "vif/input.h"

namespace vemo::vif {

/// Forgets every request, then masks every input for the upper layer.
void InitInputMasks();
void MaskEveryInput();

/// Whether any requester wants the channel masked, and whether the hardware has it so.
bool DrvVif_GetInputMask(u32 channel);
bool DrvVif_CheckMaskStatus(u32 channel);

/// Waits about a second for the hardware's mask to reach that state. 0 or -1. Process context.
int DrvVif_CheckInputMask(u32 channel, bool masked);

/// The flag that DrvVif_TriggerMaskChange sets.
bool DrvVif_CheckMaskChange(u32 channel);
void DrvVif_ClearMaskChange(u32 channel);

/// Carries out a triggered change. For the interrupt at the end of the channel's frame.
void ApplyMaskChange(u32 channel);

}  // namespace vemo::vif
