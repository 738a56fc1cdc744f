/*
 * Turns a query into a filled config and the function that can program it. HalSclQuery() picks the
 * table row by the query's id, and the row's getter fills the caller's config. The outcome is left
 * in query.result and the matching setter in query.set, which is not called here.
 */
#include "vpe/hal/query.h"

#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/builders.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL_IF";

using Row = QueryCallBackEntry<const HalPort>;

// By HalSclQueryFunc.
constexpr Row kRows[] = {
    Row::Of<HalSclImageCfg, _HalSclGetImageCfg, _HalSclSetRotationCfg>("ROTATION"),
    Row::Of<HalSclImageCfg, _HalSclGetImageCfg, _HalSclSetMirrorFlipCfg>("MIRRORFLIP"),
    Row::Of<HalSclDmaCfg, _HalSclGetDmaCfg, _HalSclSetDmaCfg>("DMACONFIG"),
    Row::Of<HalSclSizeCfg, _HalSclGetSizeCfg, _HalSclSetSizeCfg>("SIZECONFIG"),
    Row::Of<HalSclInputCfg, _HalSclGetInputCfg, _HalSclSetInputCfg>("INPUTCONFIG"),
    Row::Of<HalSclProcessCfg, _HalSclGetProcessCfg, _HalSclSetProcessCfg>("PROCESS"),
    Row::Of<HalSclFlipRegCfg, _HalSclGetFlipRegCfg, _HalSclFlipRegCfg>("FLIPREG"),
    Row::Of<HalSclQpHistogramCfg, _HalSclGetQpHistogramCfg, _HalSclQpHistogramCfg>("QP_HIST"),
    Row::Of<HalSclSwResetCfg, _HalSclGetSwResetCfg, _HalSclSwResetCfg>("RESET"),
};

const char* NameOf(Verdict verdict) {
    static constexpr const char* kNames[] = {"UNKNOWN", "CFGERR", "SIZEERR", "NOTSUPPORT"};
    return NameAt(kNames, Raw(verdict));
}

// Expects query.set to be null on entry, because it is filled only for a valid port. A bad port is
// logged but not refused at once: a reset may still go on without a setter.
Verdict _HalSclQueryGetInfoStruct(SclHalCtx& ctx, HalSclQueryCfg& query, const Row& row) {
    if (query.port < kPorts) {
        query.set = row.set;
    } else {
        SCL_ERROR("QFunc [%s] Port [%d] Not Support", row.name, query.port);
    }
    // The config comes without its type, so its size is the only check that it fits the row. It
    // must precede the getter, which writes through that pointer.
    if (query.configSize != row.configSize) {
        SCL_ERROR("QFunc [%s] config size err [%d][%d]", row.name, query.configSize, row.configSize);
        return Verdict::ConfigError;
    }
    // A reset is about no port in particular.
    if (query.set == nullptr && query.id != HalSclQueryFunc::Reset) {
        SCL_ERROR("not support func");
        return Verdict::NotSupported;
    }
    // The row hands the builder's answer on as a number.
    return static_cast<Verdict>(row.getInfo({ctx, query.port}, query.config));
}

}  // namespace

void HalSclQuery(SclHalCtx& ctx, HalSclQueryCfg& query) {
    const Row row = QueryTable<const HalPort>(kRows).Row(Raw(query.id));
    HAL_TRACE(kTraceQueries, "Port [%d] QueryFunc [%s] @%llu", query.port, row.name, DrvSclOsGetSystemTimeStamp());

    query.set = nullptr;
    query.result = _HalSclQueryGetInfoStruct(ctx, query, row);
    // Neither verdict is a failure. The caller sees Done, and the null setter tells it that there
    // is nothing to program.
    if (IsOneOf(query.result, Verdict::NotBound, Verdict::NothingToDo)) {
        query.result = Verdict::Done;
        query.set = nullptr;
    } else if (query.result != Verdict::Done) {
        SCL_ERROR("Port [%d] QueryFunc [%s] QueryRet [%s]", query.port, row.name, NameOf(query.result));
    }
}

}  // namespace vemo::vpe
