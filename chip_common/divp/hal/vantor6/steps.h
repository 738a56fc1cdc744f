// The steps that a job, and the engine's start-up, are made of.
#pragma once

#include "divp/hal/job.h"
#include "divp/hal/vantor6/writer.h"

namespace vemo::divp {

// Switches the write DMA and the port's clock on or off.
void SetPortRunning(Writer& writer, bool running);
void _HAL_DIVP_SetInputSrc(Writer& writer, u32 source, bool quarterTurn);
void _HAL_DIVP_EnableFrameDoneIsr(Writer& writer, const DivpHalInst& job);

void _HAL_DIVP_SetRotate(Writer& writer, const DivpHalInst& job);
void _HAL_DIVP_SetRead(Writer& writer, const Frame& input);
void _HAL_DIVP_SetWrite(Writer& writer, const DivpHalInst& job);

// Shares the scaling out between the DDA and the polyphase stage, and records that in the job.
void _HAL_DIVP_SetScaling(Writer& writer, DivpHalInst& job);

}  // namespace vemo::divp
