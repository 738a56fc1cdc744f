// Bringing an engine up and down, and asking it how it stands. Thread context.
#pragma once

#include "cmdq/drv/context.h"
#include "cmdq/drv/device_tree.h"

namespace vemo::cmdq {

// These three run under the service mutex. A failed bring-up answers null and leaves the engine free.
CmdqPrivData* KDrvCmdqInit(u32 engine, bool direct);
// Makes `context.memory` the engine's ring.
s32 KDrvCmdqSetBufInfo(CmdqPrivData* context);
void KDrvRelesaeCmdqService(CmdqPrivData& context);

// Enables and resets an engine and sets its mode.
bool PrepareEngine(u32 engine, Mode mode);

void KDrvCmdqResetEngine(CmdqPrivData& context);
bool KDrvCmdqIsIdle(CmdqPrivData& context);
u16 KDrvCmdqReadIrqStatus(CmdqPrivData& context);
void SetInterruptMask(CmdqPrivData& context, u16 mask);
void KDrvCmdqSetWeight(const CmdqPrivData& context, u32 weight);

u16 KDrvCmdqReadDummyRegister(const CmdqPrivData& context);
u32 KDrvGetDummyRegisterRiuAddr(const CmdqPrivData& context);
u32 KDrvCmdqGetAppEventDummyRegAddr(const CmdqPrivData& context);

constexpr u32 KDrvCmdqGetHWNum() {
    return kCmdqEngineCount;
}

constexpr u32 KdrvCmdq_GetIntAtr() {
    return DRV_CMDQ_GetIntAtr();
}

// A count that the hardware refuses becomes 8.
void KDrvCmdqSetEngineNumber(u32 count);
void KDrvCMDQSetTimerRatio(u32 engine, u32 timer, u32 ratio);
void KDrvCmdqResetAll();

// Aids for bringing up a board. The last two answer -1 for an engine that is not in use.
void KDrvCmdDbgPause(u32 engine);
void KDrvCmdDbgContinue(u32 engine);
s32 KDrvCmdDbgWriteDummy(u32 engine, u16 value);
s32 KDrvCmdDbgReadDummy(u32 engine);

}  // namespace vemo::cmdq
