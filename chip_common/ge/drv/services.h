// The engine-wide services, for an instance: queue, tags, interrupt, power, memory guards and translation table.
#pragma once

#include "ge/drv/driver.h"
#include "ge/hal/services.h"

namespace vemo::ge {

void KDrv_GE_EnableVCmdQueue(GeDrvContext& drv, bool enable);
Status KDrv_GE_SetVCmdBuffer(GeDrvContext& drv, QueueBuffer buffer);
void KDrv_GE_SetVCmd_W_Thread(GeDrvContext& drv, u8 value);
void KDrv_GE_SetVCmd_R_Thread(GeDrvContext& drv, u8 value);

void KDrv_GE_SetTAGID(GeDrvContext& drv, u16 tag);
u16 KDrv_GE_GetTAGID(GeDrvContext& drv);
void KDrv_GE_WaitTAGID(GeDrvContext& drv, u16 tag);
u16 KDrv_GE_GetNextTAGID(GeDrvContext& drv, bool advance);
u16 KDrv_GE_SetNextTAGID(GeDrvContext& drv);

// These are called without the engine being taken, and in any context.
bool KDrv_GE_TagFinish(GeDrvContext& drv, u16 tag);
Status KDrv_GE_EnableInterrupt(GeDrvContext& drv);
Status KDrv_GE_DisableInterrupt(GeDrvContext& drv);
Status KDrv_GE_ClearInterrupt(GeDrvContext& drv);
bool KDrv_GE_SupportInterrupt();
u32 KDrv_GE_GetIsrNum();

void KDrv_GE_SetClock(GeDrvContext& drv, bool on);
void KDrv_GE_PowerOff(GeDrvContext& drv);
// Keeps the engine-wide registers, or restarts the engine with them. `state` is a GFX_POWER_*.
void KDrv_GE_SetPowerState(GeDrvContext& drv, u32 state);

Status KDrv_GE_WriteProtect(GeDrvContext& drv, const WriteProtection& protection);
void KDrv_GE_SetBurstMiuLen(GeDrvContext& drv, bool enable, u32 length);

// What opens and closes each drawing command on an engine with a translation table.
void BeginTranslation(GeDrvContext& drv);
void EndTranslation(GeDrvContext& drv);

}  // namespace vemo::ge
