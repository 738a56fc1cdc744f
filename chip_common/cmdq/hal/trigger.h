// The trigger bus: sixteen lines on which other blocks signal events, latched by each engine until they are cleared.
#pragma once

#include <vemo/cmdq.h>

#include <optional>

namespace vemo::cmdq {

// The trigger bits of a CmdqEvent; nothing, and a message, for any other code.
std::optional<u16> HAL_CMDQ_Get_Phy_TrigEvnt(u32 engine, u32 event);
// The name of the event on a line.
const char* HAL_CMDQ_GetTrigEventStr(u32 line);

void HAL_CMDQ_Enable_TriggerBusSample(u32 engine);
void HAL_CMDQ_Trigger_Wait(u32 engine, u16 value);
void HAL_CMDQ_Clear_TiggerBusIrq(u32 engine, u16 bits);
// The status after the mask, undecoded.
u16 HAL_CMDQ_Read_TiggerBusFinalIrq(u32 engine);

}  // namespace vemo::cmdq
