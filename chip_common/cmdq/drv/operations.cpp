#include "cmdq/drv/operations.h"

#include "base/log.h"
#include "cmdq/drv/command_log.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/kick_off.h"
#include "cmdq/drv/queueing.h"
#include "cmdq/drv/ring_writer.h"
#include "cmdq/hal/sequences.h"

namespace vemo::cmdq {
namespace {

bool IsHeld(const CmdqInterface* record) {
    return record != nullptr && record->context != nullptr && record->context->bUsed;
}

u32 VEMO_CMDQ_CheckBufAvailable(CmdqInterface* self, u32 count) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqCheckBufferAvail(*context, count) : 0;
}

s32 VEMO_CMDQ_WriteDummyRegCmdq(CmdqInterface* self, u16 value) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqWriteDummyRegister(*context, value) : kFailed;
}

s32 VEMO_CMDQ_ReadDummyRegCmdq(CmdqInterface* self, u16* value) {
    const CmdqPrivData* context = ContextOf(self);
    if (context == nullptr) {
        return kFailed;
    }
    *value = KDrvCmdqReadDummyRegister(*context);
    return kOk;
}

s32 VEMO_CMDQ_WriteRegCmdqMask(CmdqInterface* self, u32 address, u16 value, u16 mask) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqWriteCommandMask(*context, address, value, mask) : kFailed;
}

u32 VEMO_CMDQ_WriteRegCmdqMaskMulti(CmdqInterface* self, const CmdqMaskedWrite* entries, u32 count) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqWriteCommandMaskMulti(*context, {entries, count}) : 0;
}

s32 VEMO_CMDQ_WriteRegCmdq(CmdqInterface* self, u32 address, u16 value) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqWriteCommand(*context, address, value) : kFailed;
}

u32 VEMO_CMDQ_WriteRegCmdqMulti(CmdqInterface* self, const CmdqWrite* entries, u32 count) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqWriteCommandMulti(*context, {entries, count}) : 0;
}

s32 VEMO_CMDQ_CmdqPollRegBits(CmdqInterface* self, u32 address, u16 value, u16 mask, bool equal) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr || LogPoll(*context, address, value, mask, equal) != kOk) {
        return kFailed;
    }
    return KDrvCmdqPollEqCommandMask(*context, address, value, mask, equal);
}

s32 VEMO_CMDQ_CmdqPollRegBits_ByTime(CmdqInterface* self, u32 address, u16 value, u16 mask, bool equal,
                                     u32 nanoseconds) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr || MakeRoom(*context, kPollLogLength + kTimedPollLength) != kOk) {
        return kFailed;
    }
    if (LogPoll(*context, address, value, mask, equal) != kOk) {
        return kFailed;
    }
    return KDrvCmdqPollEqCommandMaskByTime(*context, address, value, mask, equal, nanoseconds);
}

s32 VEMO_CMDQ_CmdqAddWaitEventCmd(CmdqInterface* self, u32 event) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr || LogWait(*context, event) != kOk) {
        return kFailed;
    }
    return KDrvCmdqWaitCommand(*context, event);
}

s32 VEMO_CMDQ_ClearTriggerEvent(CmdqInterface* self) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqClearTriggerEvent(*context, kAllBits) : kFailed;
}

s32 VEMO_CMDQ_CmdDelay(CmdqInterface* self, u32 nanoseconds) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqCmdDelay(*context, nanoseconds) : kFailed;
}

s32 VEMO_CMDQ_KickOffCmdq(CmdqInterface* self) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqKickOfftCommand(*context) : kFailed;
}

s32 VEMO_CMDQ_KickOffCmdqByTag(CmdqInterface* self) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqKickOfftCommandByTag(*context) : kFailed;
}

s32 VEMO_CMDQ_CmdqAbortBuffer(CmdqInterface* self) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr) {
        return kFailed;
    }
    KDrvAbortCmdqCommand(*context);
    return kOk;
}

s32 VEMO_CMDQ_CmdqResetEngine(CmdqInterface* self) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr) {
        return kFailed;
    }
    KDrvCmdqResetEngine(*context);
    return kOk;
}

s32 VEMO_CMDQ_ReadStatusCmdq(CmdqInterface* self, u32* status) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr) {
        return kFailed;
    }
    *status = KDrvCmdqReadIrqStatus(*context);
    return kOk;
}

s32 VEMO_CMDQ_IsCmdqEmptyIdle(CmdqInterface* self, bool* idle) {
    CmdqPrivData* context = ContextOf(self);
    if (context == nullptr) {
        return kFailed;
    }
    *idle = KDrvCmdqIsIdle(*context);
    return kOk;
}

u32 VEMO_CMDQ_GetCurrentCmdqNumber(CmdqInterface* self) {
    CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqGetCurrentCmdqNumber(*context) : 0;
}

u32 VEMO_CMDQ_CmdqGetAppEventDummyRegAddr(CmdqInterface* self) {
    const CmdqPrivData* context = ContextOf(self);
    return context != nullptr ? KDrvCmdqGetAppEventDummyRegAddr(*context) : 0;
}

s32 VEMO_CMDQ_SetWeight(CmdqInterface* self, u32 weight) {
    const CmdqPrivData* context = ContextOf(self);
    if (context == nullptr) {
        return kFailed;
    }
    KDrvCmdqSetWeight(*context, weight);
    return kOk;
}

s32 VEMO_CMDQ_CmdqRegisterIsrCallBack(CmdqInterface* self, CmdqErrorCallback callback) {
    if (!IsHeld(self)) {
        CamOsPrintf("%s CMDQ Uninitialized\n", __func__);
        return kFailed;
    }
    self->context->errorCallback.Store(callback);
    return kOk;
}

s32 VEMO_CMDQ_CmdqDeleteIsrCallBack(CmdqInterface* self) {
    if (IsHeld(self)) {
        self->context->errorCallback.Store(nullptr);
    }
    return kOk;
}

}  // namespace

CmdqPrivData* ContextOf(const CmdqInterface* record, const char* caller) {
    if (!IsHeld(record)) {
        CamOsPrintf("%s priv is NULL\n", caller);
        return nullptr;
    }
    return record->context;
}

void InstallOperations(CmdqInterface& record) {
    record.CheckBufAvailable = VEMO_CMDQ_CheckBufAvailable;
    record.WriteDummyRegCmdq = VEMO_CMDQ_WriteDummyRegCmdq;
    record.ReadDummyRegCmdq = VEMO_CMDQ_ReadDummyRegCmdq;
    record.WriteRegCmdqMask = VEMO_CMDQ_WriteRegCmdqMask;
    record.WriteRegCmdqMaskMulti = VEMO_CMDQ_WriteRegCmdqMaskMulti;
    record.WriteRegCmdq = VEMO_CMDQ_WriteRegCmdq;
    record.WriteRegCmdqMulti = VEMO_CMDQ_WriteRegCmdqMulti;
    record.CmdqPollRegBits = VEMO_CMDQ_CmdqPollRegBits;
    record.CmdqAddWaitEventCmd = VEMO_CMDQ_CmdqAddWaitEventCmd;
    record.CmdqAbortBuffer = VEMO_CMDQ_CmdqAbortBuffer;
    record.CmdqResetEngine = VEMO_CMDQ_CmdqResetEngine;
    record.ReadStatusCmdq = VEMO_CMDQ_ReadStatusCmdq;
    record.KickOffCmdq = VEMO_CMDQ_KickOffCmdq;
    record.ClearTriggerEvent = VEMO_CMDQ_ClearTriggerEvent;
    record.IsCmdqEmptyIdle = VEMO_CMDQ_IsCmdqEmptyIdle;
    record.KickOffCmdqByTag = VEMO_CMDQ_KickOffCmdqByTag;
    record.CmdDelay = VEMO_CMDQ_CmdDelay;
    record.GetCurrentCmdqNumber = VEMO_CMDQ_GetCurrentCmdqNumber;
    record.CmdqPollRegBits_ByTime = VEMO_CMDQ_CmdqPollRegBits_ByTime;
    record.CmdqGetAppEventDummyRegAddr = VEMO_CMDQ_CmdqGetAppEventDummyRegAddr;
    record.SetWeight = VEMO_CMDQ_SetWeight;
    record.CmdqRegisterIsrCallBack = VEMO_CMDQ_CmdqRegisterIsrCallBack;
    record.CmdqDeleteIsrCallBack = VEMO_CMDQ_CmdqDeleteIsrCallBack;
}

}  // namespace vemo::cmdq
