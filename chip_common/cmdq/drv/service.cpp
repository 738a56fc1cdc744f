// The exports that hand the service records out and take them back, and the command memory behind them.
#include "base/log.h"
#include "base/math.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/operations.h"
#include "cmdq/drv/pool.h"
#include "cmdq/drv/proc.h"
#include "cmdq/drv/statistics.h"
#include "module/steps.h"

namespace vemo::cmdq {
namespace {

// Guards the rest, and comes before the pool's mutex and any engine's.
constinit Mutex gInitBufMutex;
constinit bool gMemoryInitialised = false;
constinit bool gRecordsFilled = false;
constinit std::array<CmdqInterface, kCmdqEngineCount> gCmdqOps{};

// The pool, the records' operations and /proc/cmdq go when the last ring comes back, and return with the next getter.
bool ReviveService() {
    if (!std::exchange(gRecordsFilled, true)) {
        std::ranges::for_each(gCmdqOps, InstallOperations);
    }
    if (!PoolExists()) {
        const CommandMemory block = PoolMemory();
        CamOsPrintf("[CMDQ]Reinit buffer cmdq(0x%x-0x%x-0x%x)\n", Raw(block.bus), AddressBits(block.virt), block.size);
        if (!BuildPool(block)) {
            return false;
        }
    }
    CmdqProcInit();
    return true;
}

void NoteTearDown() {
    if (!PoolExists()) {
        gRecordsFilled = false;
    }
}

CmdqPrivData* BringUp(u32 id, bool direct, const char* caller = __builtin_FUNCTION()) {
    if (!gMemoryInitialised) {
        CamOsPrintf("%s No Init CMDQ MMap (%d)\n", caller, id);
        return nullptr;
    }
    if (id >= kCmdqEngineCount) {
        CamOsPrintf("%s priv data error, CMD%d not support\n", caller, id);
        return nullptr;
    }
    if (!ReviveService()) {
        return nullptr;
    }
    if (gCmdqOps[id].context != nullptr) {
        CamOsPrintf("%s double allocate(%d)\n", caller, id);
        return nullptr;
    }
    CmdqPrivData* context = KDrvCmdqInit(id, direct);
    VEMO_LOG_IF(context == nullptr, "%s (%d) FAIL\n", caller, id);
    return context;
}

bool GiveRing(CmdqPrivData& context, CmdqRingRequest request, const char* caller = __builtin_FUNCTION()) {
    if (request.size == 0 || request.alignment == 0) {
        CamOsPrintf("CMDQID(%d) buf sz(%d),alignSz(%d) err\n", context.engine, request.size, request.alignment);
        return false;
    }
    if (_VEMO_CMDQ_CmdqServiceAllocBuf(context, request) != kOk) {
        CamOsPrintf("%s CmdqServiceAllocBuf fail(%d)\n", caller, context.engine);
        return false;
    }
    return KDrvCmdqSetBufInfo(&context) == kOk;
}

CmdqInterface* HandOut(CmdqPrivData& context) {
    CmdqInterface& record = gCmdqOps[context.engine];
    record.context = &context;
    return &record;
}

void Release(u32 id, bool expectRing, const char* caller = __builtin_FUNCTION()) {
    if (id >= kCmdqEngineCount) {
        CamOsPrintf("%s priv data error(%d)\n", caller, id);
        return;
    }
    const Guard guard(gInitBufMutex);
    CmdqPrivData* context = FindContext(id);
    if (context == nullptr) {
        CamOsPrintf("%s get priv data fail(%d)\n", caller, id);
        return;
    }
    // A ring that stayed out after the wrong kind of release could never be given back.
    if (expectRing || context->ring.Exists()) {
        _VEMO_CMDQ_ReleaseBufferArea(*context);
        NoteTearDown();
    }
    KDrvRelesaeCmdqService(*context);
    gCmdqOps[id].context = nullptr;
    CamOsPrintf("[CMDQ]Release CMDQ(%d) service\n", id);
}

}  // namespace

extern "C" {

s32 VEMO_CMDQ_InitCmdqMmapInfo(const CmdqMmapInfo* memory) {
    const Guard guard(gInitBufMutex);
    if (!gMemoryInitialised) {
        if (memory == nullptr ||
            !BuildPool({memory->busAddress, static_cast<u8*>(memory->virtualAddress), memory->size})) {
            return kFailed;
        }
        gMemoryInitialised = true;
    }
    DrvCmdqStatInit();
    return kOk;
}

s32 VEMO_CMDQ_DeinitCmdqMmapInfo() {
    const Guard guard(gInitBufMutex);
    _VEMO_CMDQ_CheckToReleaseAllBuffer();
    if (PoolExists()) {
        CamOsPrintf("%s Cmdq pool released but cmdq service still in used\n", __func__);
        return kFailed;
    }
    NoteTearDown();
    gMemoryInitialised = false;
    return kOk;
}

u32 VEMO_CMDQ_GetCmdqHWNumber() {
    return KDrvCmdqGetHWNum();
}

CmdqInterface* VEMO_CMDQ_GetSysCmdqService(u32 id, const CmdqRingRequest* ring, u32 force) {
    const Guard guard(gInitBufMutex);
    CmdqPrivData* context = BringUp(id, false);
    if (context == nullptr) {
        return nullptr;
    }
    context->bForceRIU = force != 0;
    if (!GiveRing(*context, ring != nullptr ? *ring : CmdqRingRequest{})) {
        KDrvRelesaeCmdqService(*context);
        return nullptr;
    }
    return HandOut(*context);
}

CmdqInterface* VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(u32 id, u32 /*force*/) {
    const Guard guard(gInitBufMutex);
    CmdqPrivData* context = BringUp(id, true);
    return context != nullptr ? HandOut(*context) : nullptr;
}

void VEMO_CMDQ_ReleaseSysCmdqService(u32 id) {
    Release(id, true);
}

void VEMO_CMDQ_ReleaseSysCmdqServiceBufferDirectMode(u32 id) {
    Release(id, false);
}

void CmdqReleaseAtUnload() {
    ForEachUsedContext([](const CmdqPrivData& context) { Release(context.engine, false); });
    VEMO_CMDQ_DeinitCmdqMmapInfo();
}

}  // extern "C"

}  // namespace vemo::cmdq
