#include "mipitx/hal/queries.h"

#include <algorithm>

#include "mipitx/hal/log.h"

namespace vemo::mipitx {

constinit LogMask gDebugLevel;

namespace {

constexpr u32 gu32MipiTxCsiClkRate = 288'000'000;

constinit bool gbMipiTxCsiHwIfInit = false;

const char* DataTypeName(u32 type) {
    static constexpr const char* kNames[] = {"RGB565", "YUV420", "YUV420_LEGACY", "UNKNOWN", "YUV422",
                                             "RAW8",   "RAW10",  "GENERIC_8BIT",  "RAW12",   "RAW14"};
    return type < std::size(kNames) ? kNames[type] : "UNKNOWN";
}

QueryResult StoreParam(MipiTxCsiCtxEntry& instance, const HalMipiTxCsiParamConfig& param) {
    const auto& swap = param.aenLaneSwap;
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF][%s @%d], LaneSwap (%d, %d, %d, %d, %d)\n", swap[0], swap[1], swap[2],
                 swap[3], swap[4]);
    if (!CanSend(param)) {
        return QueryResult::ConfigError;
    }
    instance.pVemoCtx->param = param;
    return QueryResult::Accepted;
}

void __HalMipiTxCsiIfSetPolarityConfig(MipiTxCsiHalCtx& state, const HalMipiTxCsiParamConfig& param) {
    std::ranges::copy(param.aenLaneSwap, state.aenLaneSwap);
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF]%s %d::\n");
    HalMipiTxCsiSetLaneSwap(state.aenLaneSwap);
}

void _HalMipiTxCsiIfSetParamConfig(MipiTxCsiCtxEntry& instance, const HalMipiTxCsiParamConfig& param) {
    __HalMipiTxCsiIfSetLpllConfig(*instance.pHalCtx, param.u32BitRate);
    __HalMipiTxCsiIfSetPolarityConfig(*instance.pHalCtx, param);
    HalMipiTxCsiHwSetParamConfig(param);
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF][%s @%d]\n");
}

QueryResult StoreTiming(MipiTxCsiCtxEntry& instance, const MipiTxCsiTimingConfig& timing) {
    instance.pVemoCtx->timing = timing;
    return QueryResult::Accepted;
}

void __HalMipiTxCsiIfSetDphyTimingConfig(MipiTxCsiHalCtx& state, const MipiTxCsiTimingConfig& timing) {
    const auto& times = timing.au8Timing;
    state.timing = timing;
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF]%s %d:: Lpx:%x, (%x %x %x %x %x), (%x %x %x)\n", times[0], times[1],
                 times[2], times[3], times[4], times[5], times[6], times[7], times[8]);
    HalMipiTxCsiHwSetDphyTiming(state.timing);
}

void _HalMipiTxCsiIfSetMipiTimingConfig(MipiTxCsiCtxEntry& instance, const MipiTxCsiTimingConfig& timing) {
    HalMipiTxCsiHwPhySetting();
    __HalMipiTxCsiIfSetDphyTimingConfig(*instance.pHalCtx, timing);
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF][%s @%d]\n");
}

QueryResult StoreProcess(MipiTxCsiCtxEntry& instance, const MipiTxCsiProcessConfig& process) {
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF][%s @%d], bTrig: %d, DataType: %s, TotalPixel: %d, StartAddr: 0x%x\n",
                 process.bTrig, DataTypeName(process.enDataType), process.u32TotalPixel, Raw(process.u32StartAddr));
    if (!CanSend(process)) {
        return QueryResult::ConfigError;
    }
    instance.pVemoCtx->process = process;
    return QueryResult::Accepted;
}

void _HalMipiTxCsiIfSetProcessConfig(MipiTxCsiCtxEntry&, const MipiTxCsiProcessConfig& process) {
    HalMipiTxCsiHwSetProcess(process);
    MIPITX_TRACE(kTraceHal, "[MIPITX_CSI_HALIF][%s @%d]\n");
}

using Row = QueryCallBackEntry<MipiTxCsiCtxEntry>;

constexpr Row kRows[] = {
    Row::Of<HalMipiTxCsiParamConfig, StoreParam, _HalMipiTxCsiIfSetParamConfig>("PARAM"),
    Row::Of<MipiTxCsiTimingConfig, StoreTiming, _HalMipiTxCsiIfSetMipiTimingConfig>("MIPI_TIMING_CFG"),
    Row::Of<MipiTxCsiProcessConfig, StoreProcess, _HalMipiTxCsiIfSetProcessConfig>("PROCESS"),
};

}  // namespace

constexpr QueryTable<MipiTxCsiCtxEntry> gpMipiTxCsiCbTbl(kRows);

void HalMipiTxCsiIfInit() {
    if (!std::exchange(gbMipiTxCsiHwIfInit, true)) {
        HalMipiTxCsiHwInit();
        HalMipiTxCsiSetClk(gu32MipiTxCsiClkRate);
    }
}

void HalMipiTxCsiIfDeInit() {
    if (!std::exchange(gbMipiTxCsiHwIfInit, false)) {
        MIPITX_WARN("[MIPITX_CSI_HALIF][%s @%d], HalIf does not initiate\n");
    }
}

bool HalMipiTxCsiIfQuery(MipiTxCsiCtxEntry* instance, Query& query) {
    if (instance == nullptr) {
        MIPITX_WARN("[MIPITX_CSI_HALIF][%s @%d], QueryCfg is Empty\n");
        return false;
    }
    if (gpMipiTxCsiCbTbl.Resolve(*instance, query) == QueryMiss::WrongSize) {
        MIPITX_WARN("[MIPITX_CSI_HALIF][%s @%d], Size: %d != %d\n", query.configSize,
                    gpMipiTxCsiCbTbl.Row(query.id).configSize);
    }
    return true;
}

}  // namespace vemo::mipitx
