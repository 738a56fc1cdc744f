// DIVP's register layer. What takes a queue writes by the CPU when it is null, and answers false for a refused write.
#pragma once

#include "divp/hal/job.h"

namespace vemo::divp {

constexpr bool HAL_DIVP_CheckDevId(u32 device) {
    return device == 0;
}

void HAL_DIVP_Init();
void HAL_DIVP_HvspInit();
void HAL_DIVP_DeInit();
void HAL_DIVP_ForceDipr();
bool HAL_DIVP_ClockOn(CmdqInterface* queue);
bool HAL_DIVP_ClockOff(CmdqInterface* queue);

// Prints what is wrong with a job that it refuses.
bool HAL_DIVP_CheckLimitation(const DivpHalInst& job);
// The job must have passed the checks. Nothing is started after a refused write.
bool HAL_DIVP_Process(DivpHalInst& job);
bool HAL_DIVP_CleanFrameDoneIsr(CmdqInterface* queue);

}  // namespace vemo::divp
