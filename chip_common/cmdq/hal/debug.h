// Looking into an engine, and stepping it. Any context.
#pragma once

#include "base/page_writer.h"
#include "base/registers.h"
#include "cmdq/command.h"

namespace vemo::cmdq {

// Selects one 16-bit word of the command that an engine is executing.
enum class CommandWord : u32 {
    IgnoredBits = 0x00000,
    Value = 0x10000,
    OperationLow = 0x20000,
    OperationHigh = 0x30000
};

u16 HAL_CMDQ_Error_Command(u32 engine, CommandWord word);
Command ReadCurrentCommand(u32 engine);

// The positions in the engine's internal command buffer.
u32 HAL_CMDQ_Buff_Read_Pointer(u32 engine);
constexpr Bits kBufferWriteIndex{0, 6};
constexpr Bits kBufferReadIndex{16, 22};

// Makes the engine skip a kind of command. Only the lowest of the three flags that is set counts.
void HAL_CMDQ_Skip_Commands(u32 engine, u32 flags);
void HAL_CMDQ_Set_Debug_Step_Mode(u32 engine, bool on);
u32 HAL_CMDQ_Get_Debug_Step_Mode(u32 engine);
void HAL_CMDQ_Debug_One_Step(u32 engine);

// The engine's registers in pairs, for the kernel log and for a node.
void HAL_CMDQ_Print_All(u32 engine);
void ShowRegisters(PageWriter& page, u32 engine);

}  // namespace vemo::cmdq
