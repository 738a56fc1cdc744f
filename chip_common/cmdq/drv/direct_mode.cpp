// The exports for engines that run a list of their holder's: as a slave, or early.
#include "base/log.h"
#include "cmdq/drv/early_run.h"
#include "cmdq/drv/operations.h"
#include "cmdq/drv/slave.h"

namespace vemo::cmdq {
namespace {

// The modes of VEMO_CMDQ_DirectModeByteModeCmd; any other means word mode.
constexpr u32 kUnsupportedBridgeMode = 1;
constexpr u32 kByteBridgeMode = 2;

// The default argument is evaluated where CheckId is called, so the message names the export that
// got the bad id.
bool CheckId(u32 id, const char* caller = __builtin_FUNCTION()) {
    VEMO_LOG_IF(id >= kCmdqEngineCount, "%s CMD%d not support\n", caller, id);
    return id < kCmdqEngineCount;
}

}  // namespace

extern "C" {

s32 VEMO_CMDQ_HostControlSlave(CmdqInterface* host, void* list, u32 listPhysical, u32 count, u32 slave) {
    CmdqPrivData* context = ContextOf(host);
    // The host is tested first, so a bad slave id is logged only when the host has a context.
    if (context == nullptr || !CheckId(slave)) {
        return kFailed;
    }
    return KDrvCmdqHostControlSlave(*context, static_cast<u8*>(list), listPhysical, count, slave);
}

s32 VEMO_CMDQ_HostAddWaitSlaveIdle(CmdqInterface* host, u32 slave) {
    CmdqPrivData* context = ContextOf(host);
    if (context == nullptr || !CheckId(slave)) {
        return kFailed;
    }
    return KDrvCmdqHostAddWaitSlaveIdle(*context, slave);
}

s32 VEMO_CMDQ_DirectModeEarlyRun(u32 id, const CmdqMmapInfo* list) {
    // A bad id is logged, while a null list fails without a message.
    return CheckId(id) && list != nullptr ? KDrvCmdqDirectModeEarlyRun(id, list->busAddress, list->size) : kFailed;
}

s32 VEMO_CMDQ_DirectModeEarlyRunStop(u32 id) {
    if (!CheckId(id)) {
        return kFailed;
    }
    KDrvCmdqDirectModeEarlyRunStop(id);
    // Answers success for any existing engine, even if no early run was pending on it.
    return kOk;
}

u32 VEMO_CMDQ_GetEarlyRunStatus(u32 id) {
    // An id that does not exist counts as finished, so a caller that polls until the end does not
    // loop forever.
    return id >= kCmdqEngineCount || KDrvCmdqEarlyRunIsIdle(id) ? kCmdqEarlyRunFinished : kCmdqEarlyRunRunning;
}

s32 VEMO_CMDQ_DirectModeByteModeCmd(u32 id, u32 mode, u8 command[kCmdqCommandBytes]) {
    if (!CheckId(id)) {
        return kFailed;
    }
    if (mode == kUnsupportedBridgeMode) {
        CamOsPrintf("%s byte mode %d not support\n", __func__, mode);
        return kFailed;
    }
    // Success is answered as 1 here, not as kOk, so callers must not compare with 0.
    return KDrvCmdqAddByteModeCmd(id, mode == kByteBridgeMode, command);
}

}  // extern "C"

}  // namespace vemo::cmdq
