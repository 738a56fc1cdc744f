// The exported functions.
#include <algorithm>

#include "base/caller.h"
#include "base/time.h"
#include "mipitx/drv/context.h"
#include "mipitx/hal/log.h"

using namespace vemo;
using namespace vemo::mipitx;

namespace {

constexpr u32 kMostLanes = 4;
constexpr u32 kLastLaneSource = 4;

// It is its own inverse.
template <typename From, typename To>
void MapParam(const From& from, To& to) {
    to.u32Width = from.u32Width;
    to.u32Height = from.u32Height;
    to.enDataType = from.enDataType;
    to.enLaneNum = from.enLaneNum <= kMostLanes ? from.enLaneNum : 0;
    to.kept = from.kept;
    to.u32BitRate = from.u32BitRate;
    std::ranges::transform(from.aenLaneSwap, to.aenLaneSwap,
                           [](u32 source) { return std::min(source, kLastLaneSource); });
}

HalMipiTxCsiParamConfig _DrvMipiTxCsiIfTransParamToHal(const VemoMipiTxCsiParamConfig& upper) {
    HalMipiTxCsiParamConfig hal{};
    MapParam(upper, hal);
    return hal;
}

void _DrvMipiTxCsiIfTransParamToVemo(const HalMipiTxCsiParamConfig& hal, VemoMipiTxCsiParamConfig& upper) {
    MapParam(hal, upper);
}

template <typename Record>
bool _DrvMipiTxCsiIfExecuteQuery(MipiTxCsiCtxEntry* handle, QueryId id, Record record) {
    Query query(id, record);
    if (!HalMipiTxCsiIfQuery(LiveInstance(handle), query)) {
        MIPITX_WARN("[MIPITX_CSI] %s %d, Query Fail\n");
        return false;
    }
    if (!IsAccepted(query.result)) {
        MIPITX_WARN("[MIPITX_CSI] %s %d, Query:%s, Ret:%s\n", gpMipiTxCsiCbTbl.Row(query.id).name,
                    FailureName(query.result));
        return false;
    }
    query.set(*handle, query.config);
    return true;
}

bool IsGiven(bool given, const char* what, Caller caller = {}) {
    VEMO_LOG_IF(!given, VEMO_WARNING VEMO_RED("[MIPITX_CSI_VEMO] %s %d, %s is Empty\n"), caller.function, caller.line,
                what);
    return given;
}

u64 DrvMipiTxCsiIfGetSystemTimeStamp() {
    return ToUs(MonotonicTime());
}

// An event that is pending at the disable is dropped.
void DrvMipiTxCsiIfEnableIrq(bool enable) {
    HalMipiTxCsiIrqSetMask(kTransmissionDone, !enable);
    if (!enable) {
        HalMipiTxCsiIrqSetClear(kTransmissionDone, true);
    }
    HalMipiTxCsiIrqSetClear(kTransmissionDone, false);
}

bool DrvMipiTxCsiIfCheckIrq() {
    return HalMipiTxCsiIrqIsr(DrvMipiTxCsiIfGetSystemTimeStamp());
}

}  // namespace

u32 VemoMipiTxCsiCreateInstance(MipiTxCsiCtxEntry** instance) {
    if (!IsGiven(instance, "Ctx")) {
        return false;
    }
    *instance = DrvMipiTxCsiCtxAllocate();
    if (*instance == nullptr) {
        MIPITX_WARN("[MIPITX_CSI] %s %d, CreateInstance Ctx Fail\n");
        return false;
    }
    HalMipiTxCsiIfInit();
    return true;
}

u32 VemoMipiTxCsiDestroyInstance(MipiTxCsiCtxEntry* instance) {
    if (!IsGiven(instance, "Ctx")) {
        return false;
    }
    if (!DrvMipiTxCsiCtxFree(instance)) {
        MIPITX_WARN("[MIPITX_CSI] %s %d, DestroyInstance Fail\n");
        return false;
    }
    HalMipiTxCsiIfDeInit();
    return true;
}

u32 VemoMipiTxCsiSetParamConfig(MipiTxCsiCtxEntry* instance, const VemoMipiTxCsiParamConfig* config) {
    return IsGiven(instance && config, "Param") &&
           _DrvMipiTxCsiIfExecuteQuery(instance, QueryId::Param, _DrvMipiTxCsiIfTransParamToHal(*config));
}

u32 VemoMipiTxCsiGetParamConfig(MipiTxCsiCtxEntry* instance, VemoMipiTxCsiParamConfig* config) {
    if (!IsGiven(LiveInstance(instance) && config, "Param")) {
        return false;
    }
    _DrvMipiTxCsiIfTransParamToVemo(instance->pVemoCtx->param, *config);
    return true;
}

u32 VemoMipiTxCsiSetMipiTimingConfig(MipiTxCsiCtxEntry* instance, const MipiTxCsiTimingConfig* config) {
    return IsGiven(instance && config, "MipiTimingCfg") &&
           _DrvMipiTxCsiIfExecuteQuery(instance, QueryId::MipiTiming, *config);
}

u32 VemoMipiTxCsiGetMipiTimingConfig(MipiTxCsiCtxEntry* instance, MipiTxCsiTimingConfig* config) {
    if (!IsGiven(LiveInstance(instance) && config, "MipiTimingCfg")) {
        return false;
    }
    *config = instance->pVemoCtx->timing;
    return true;
}

u32 VemoMipiTxCsiProcess(MipiTxCsiCtxEntry* instance, const MipiTxCsiProcessConfig* config) {
    const bool started =
        IsGiven(instance && config, "InputBufCfg") && _DrvMipiTxCsiIfExecuteQuery(instance, QueryId::Process, *config);
    MIPITX_TRACE(kTraceExports, "[MIPITX_CSI_VEMO][%s @ %d], InstCtx: %p, Ret: %hhd\n", instance, started);
    return started;
}

u32 VemoMipiTxCsiGetIrqNum(u32* irq) {
    if (irq != nullptr) {
        *irq = DrvMipiTxCsiOsGetIrqID();
    }
    return true;
}

u32 VemoMipiTxCsiEnableIrq(u8 enable) {
    MIPITX_TRACE(kTraceExports, "[MIPITX_CSI_VEMO][%s @%d], bEn: %d\n", enable);
    DrvMipiTxCsiIfEnableIrq(enable != 0);
    return true;
}

u32 VemoMipiTxCsiCheckIrq() {
    const bool done = DrvMipiTxCsiIfCheckIrq();
    MIPITX_TRACE(kTraceExports, "[MIPITX_CSI_VEMO][%s @%d], Irq: 0x%x\n", done);
    return done;
}

u32 VemoMipiTxCsiSetDebugLevel(const u32* level) {
    if (!IsGiven(level, "DbgLevel")) {
        return false;
    }
    gDebugLevel.Set(*level);
    return true;
}
