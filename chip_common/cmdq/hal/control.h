// The engines' registers, as the CPU reaches them. Any context.
//
// A function that is given an engine above 7 says so, touches nothing and answers 0 unless noted.
#pragma once

#include <vemo/cmdq.h>

namespace vemo::cmdq {

enum class Mode : u32 { Increment = 0, Direct = 1, Ring = 4 };

// An interrupt mask that lets nothing through.
constexpr u16 kAllInterrupts = 0xFFFF;

// Comes before every other call for the engine.
void HAL_CMDQ_SetBank(u32 engine, u32 cpuBase);
bool HAL_CMDQ_Set_Engine_Number(u32 count);
u32 HAL_CMDQ_Get_Engine_Number();

void HAL_CMDQ_Enable(u32 engine);
void HAL_CMDQ_Stop(u32 engine);
// An unknown mode fails, and leaves the engine in direct mode.
bool HAL_CMDQ_Set_Mode(u32 engine, Mode mode);
void HAL_CMDQ_Start(u32 engine);
void HAL_CMDQ_Reset(u32 engine);
// Holds the engine in reset, or lets it run.
void HAL_CMDQ_Reset2(u32 engine, bool run);
void HAL_CMDQ_Reset_All();

// Pointers count lines of 16 bytes.
void HAL_CMDQ_Set_Start_Pointer(u32 engine, u32 line);
void HAL_CMDQ_Set_End_Pointer(u32 engine, u32 line);
void HAL_CMDQ_Write_Pointer(u32 engine, u32 line);
u32 HAL_CMDQ_Read_Start_Pointer(u32 engine);
u32 HAL_CMDQ_Read_End_Pointer(u32 engine);
u32 HAL_CMDQ_Get_Write_Pointer(u32 engine);
u32 HAL_CMDQ_Read_Pointer(u32 engine);
void HAL_CMDQ_Reset_Start_Pointer_bit(u32 engine);
void HAL_CMDQ_Set_MIU_SELECT(u32 engine, u32 miu);

// These three only ever add bits, the first two to the same pair of registers.
void HAL_CMDQ_Set_Timer(u32 engine, u32 bits);
void HAL_CMDQ_Set_Ratio(u32 engine, u32 bits);
void HAL_CMDQ_SetWeight(u32 engine, u32 weight);

// Gives polls and waits their usual time limit back.
void RestorePollTimer(u32 engine);

// A set bit masks its interrupt.
void HAL_CMDQ_SetISRMSK(u32 engine, u16 mask);
u16 HAL_CMDQ_GetISRMSK(u32 engine);
// The mask that lets only time-outs through.
u16 HAL_CMDQ_GetTimeout_Mask();
void HAL_CMDQ_Reset_Soft_Interrupt(u32 engine);
void HAL_CMDQ_Clear_IRQByFlag(u32 engine, u16 flags);
// The status before and after the mask, with a time-out shown as the CmdqStatus of the command that met it.
u16 HAL_CMDQ_Read_Irq_Status(u32 engine);
u16 HAL_CMDQ_Read_FinalIrq_Status(u32 engine);
bool HAL_CMDQ_Read_Idle_Done(u32 engine);
bool HAL_CMDQ_Read_Dec_Done(u32 engine);
u32 HAL_CMDQ_Read_Misc_Status(u32 engine);

// The interrupt attributes of the two host systems.
constexpr u32 HAL_Linux_CMDQ_GetIntAtr() {
    return 1;
}
constexpr u32 HAL_QVX_CMDQ_GetIntAtr() {
    return 0;
}

u16 HAL_CMDQ_Read_Dummy_Register(u32 engine);
// These two answer 0, or -1 for a bad engine.
s32 HAL_CMDQ_Write_Dummy_Register(u32 engine, u32 value);
s32 HAL_CMDQ_Clear_HwDummy_Register(u32 engine);
void HAL_CMDQ_Write_Dummy_Register_release_polling(u32 engine, u32 bit);

}  // namespace vemo::cmdq
