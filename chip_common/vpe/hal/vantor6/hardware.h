// The scaler as a whole: its state after start-up, the wiring of ports to inputs, and its resets.
#pragma once

#include "vpe/hal/context.h"

namespace vemo::vpe {

void HalSclHwInit();
void HalSclHwDeInit();

// Opening waits in the instance's shadow for its first frame; closing happens at once.
void HalSclHwChanOpen(SclHalCtx& ctx);
void HalSclHwClose(SclHalCtx& ctx);

enum class Forcing {
    Off,
    // Raises all of the input's events, which ends any wait of its queue.
    On,
    // Resets an input whose event never came.
    Recover,
};

void HalSclForceCmdqIrq(SclHalCtx& ctx, Forcing forcing);

// By the CPU.
void WriteColourMatrices();

// Whether the test pattern stands in for a real-time input.
inline constinit bool gbPtgen = false;

}  // namespace vemo::vpe
