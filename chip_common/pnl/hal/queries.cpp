/*
 * Checks the panel's configuration queries, stores what they bring in the instance and ties them
 * to their register sequences. HalPnlIfQuery admits only an instance in use and lets gpPnlCbTbl
 * pick the row by the query's id. A row's first function judges and stores; its second, where it
 * has one, programs the hardware. The stored state links the queries: PARAM must come before SSC,
 * while PARAM and MIPIDSI_PARAM may come in either order but must suit the instance's enLinkType.
 */
#include "pnl/hal/queries.h"

#include <algorithm>

#include "pnl/hal/dsi_timing.h"
#include "pnl/hal/log.h"
#include "pnl/hal/sequences.h"

namespace vemo::pnl {
namespace {

constexpr u16 kLowestModulationKhz = 15;

constinit bool gbHwIfInit = false;

QueryResult AcceptIf(bool acceptable) {
    return acceptable ? QueryResult::Accepted : QueryResult::ConfigError;
}

// The front porch is what the total leaves over: 2200 - 44 - 148 - 1920 = 88. `kept` does not come
// from the parameters; the caller hands back the one already stored.
HalPnlTimingConfig TimingOf(const HalPnlParamConfig& param, u16 kept) {
    const auto frontPorch = [](u16 total, u16 sync, u16 back, u16 active) {
        return static_cast<u16>(total - sync - back - active);
    };
    return {
        .u16HSyncWidth = param.u16HSyncWidth,
        .u16HSyncBackPorch = param.u16HSyncBackPorch,
        .u16HFrontPorch = frontPorch(param.u16HTotal, param.u16HSyncWidth, param.u16HSyncBackPorch, param.u16Width),
        .u16VSyncWidth = param.u16VSyncWidth,
        .u16VSyncBackPorch = param.u16VSyncBackPorch,
        .u16VFrontPorch = frontPorch(param.u16VTotal, param.u16VSyncWidth, param.u16VSyncBackPorch, param.u16Height),
        .u16HStart = param.u16HStart,
        .u16VStart = param.u16VStart,
        .u16Width = param.u16Width,
        .u16Height = param.u16Height,
        .u16HTotal = param.u16HTotal,
        .u16VTotal = param.u16VTotal,
        .kept = kept,
    };
}

// A DSI record has no channel selection of its own, whichever of the two records comes first.
void ShareChannelSelection(PnlVemoCtx& stored) {
    // Called after either record is stored, so the copy is made whichever comes second. Until both
    // are there, a DSI record keeps the selection it came with.
    if (stored.hasParam && stored.hasMipiDsi) {
        std::ranges::copy(stored.stParam.aenChSel, stored.stMipiDsi.aenChSel.begin());
    }
}

QueryResult _HalPnlIfGetInfoParamConfig(PnlCtxEntry& instance, const HalPnlParamConfig& param) {
    PnlVemoCtx& stored = *instance.pVemoCtx;
    if (stored.enLinkType != param.enLinkType) {
        PNL_ERROR("%s %d, LinkType is not Correct (%s != %s)\n", LinkName(stored.enLinkType),
                  LinkName(param.enLinkType));
        return QueryResult::ConfigError;
    }
    // A DSI panel may leave these totals at 0, as its link record has sizes and porches of its
    // own.
    if (param.enLinkType != kLinkMipiDsi && (param.u16HTotal == 0 || param.u16VTotal == 0)) {
        return QueryResult::ConfigError;
    }
    stored.hasParam = true;
    stored.stParam = param;
    stored.stTiming = TimingOf(param, stored.stTiming.kept);
    stored.stSsc.u16Step = param.u16SscStep;
    stored.stSsc.u16Span = param.u16SscSpan;
    // Spread spectrum is on only with both values: a step without a span turns it off. These three
    // fields replace those of an earlier SSC query.
    stored.stSsc.bEn = param.u16SscStep != 0 && param.u16SscSpan != 0;
    ShareChannelSelection(stored);
    return QueryResult::Accepted;
}

QueryResult _HalPnlIfGetInfoMipiDsiParamConfig(PnlCtxEntry& instance, const HalPnlMipiDsiConfig& config) {
    PnlVemoCtx& stored = *instance.pVemoCtx;
    // The checks go on after a failure so that each can log its own message, and the record is
    // stored only if all pass. A unit interval of 0 must not get through, because
    // CompletePhyTiming divides by it.
    bool acceptable = _HalPnlGetMipiUi(config.link) != 0;
    // LaneCount takes 0 as 1, so the unit interval alone does not catch this.
    if (config.link.enLaneNum == 0) {
        PNL_ERROR("%s %d, LaneNum is 0\n");
        acceptable = false;
    }
    if (stored.enLinkType != kLinkMipiDsi) {
        PNL_ERROR("%s %d, LinkType is not MipiDsi, (%s)\n", LinkName(stored.enLinkType));
        acceptable = false;
    }
    if (HalPnlGetRevision() == 1 && config.link.enCtrlMode == VEMO_PNL_DSI_BURST_MODE) {
        PNL_ERROR("%s %d, U01 not Support Burst Mode\n");
        acceptable = false;
    }
    if (acceptable) {
        stored.hasMipiDsi = true;
        stored.stMipiDsi = config;
        ShareChannelSelection(stored);
    }
    return AcceptIf(acceptable);
}

QueryResult _HalPnlIfGetInfoSscConfig(PnlCtxEntry& instance, HalPnlSscConfig ssc) {
    if (!instance.pVemoCtx->hasParam) {
        PNL_ERROR("%s %d, Param Need to Set First\n");
        return QueryResult::ConfigError;
    }
    PNL_TRACE(kTraceHal, "%s %d, En:%d, Span:0x%x, Step:0x%x, Modulation:%d Deviation:%d\n", ssc.bEn, ssc.u16Span,
              ssc.u16Step, ssc.u16Modulation, ssc.u16Deviation);
    // A given step and span win, and the other pair is cleared. Otherwise they are computed, which
    // needs both modulation and deviation: a modulation of 30 with a non-zero deviation goes on to
    // ComputeSpreadSpectrum, while 14 is refused.
    if (ssc.u16Step != 0 && ssc.u16Span != 0) {
        ssc.u16Modulation = ssc.u16Deviation = 0;
    } else if (ssc.u16Modulation == 0 || ssc.u16Deviation == 0) {
        PNL_ERROR("%s %d, SSC Value is not Corret\n");
        return QueryResult::ConfigError;
    } else if (ssc.u16Modulation < kLowestModulationKhz) {
        PNL_ERROR("%s %d, Modulation(%d) smaller than 15\n", ssc.u16Modulation);
        return QueryResult::ConfigError;
    } else if (!ComputeSpreadSpectrum(instance, ssc)) {
        return QueryResult::ConfigError;
    }
    instance.pVemoCtx->stSsc = ssc;
    return QueryResult::Accepted;
}

// Taken without a check. A later PARAM overwrites all of it but `kept`.
QueryResult StoreTiming(PnlCtxEntry& instance, const HalPnlTimingConfig& timing) {
    instance.pVemoCtx->stTiming = timing;
    return QueryResult::Accepted;
}

QueryResult StoreTestPattern(PnlCtxEntry& instance, const HalPnlTestPatConfig& pattern) {
    instance.pVemoCtx->stTestPat = pattern;
    return QueryResult::Accepted;
}

QueryResult CheckClockCount(PnlCtxEntry&, const ClockConfig& config) {
    if (config.count != 0) {
        PNL_ERROR("%s %d, Clk Num (%u) is not match %d\n", config.count, 0);
    }
    return AcceptIf(config.count == 0);
}

void SetClock(PnlCtxEntry&, const ClockConfig& config) {
    // A count of 0 gates the DSI clock; another number would open it and be its selection.
    HalPnlClkSetMipiTxDsi({config.count != 0, config.count});
}

QueryResult GetClock(PnlCtxEntry& instance, ClockConfig& config) {
    const QueryResult result = CheckClockCount(instance, config);
    if (IsAccepted(result)) {
        const DsiClock clock = HalPnlClkGetMipiTxDsi();
        // The word is a count on the way in and a selection on the way out. A caller that reuses
        // the record must set it to 0 again: after an answer of 3, the same record would be
        // refused.
        config.count = clock.selection;
        PNL_TRACE(kTraceClocks, "%s %d, CLK_%s, En:%d, Rate:%d\n", "mipitxdsi", clock.enabled, clock.selection);
    }
    return result;
}

QueryResult _HalPnlIfGetInfoInitConfig(PnlCtxEntry& instance) {
    const bool inRange = instance.s16CtxId >= 0 && instance.s16CtxId < kContextCount;
    if (!inRange) {
        PNL_ERROR("%s %d, CtxId (%d) is out of Range\n", instance.s16CtxId);
    }
    return AcceptIf(inRange);
}

void _HalPnlIfSetInitConfig() {
    HalPnlSetAllPadIn();
}

// Only what the blocks to be applied would divide by is checked.
QueryResult StoreUnified(PnlCtxEntry& instance, const HalPnlUnifiedParamConfig& config) {
    const bool setsParallelClock =
        (config.flags.bTimingFlag || config.flags.bMipiDsiFlag) && config.enLinkType != kLinkMipiDsi;
    // The totals count only for a link type other than DSI, but the unit interval is checked
    // whenever bMipiDsiFlag is set, whatever the link type.
    if ((setsParallelClock && (config.timing.u16HTotal == 0 || config.timing.u16VTotal == 0)) ||
        (config.flags.bMipiDsiFlag && _HalPnlGetMipiUi(config.dsi.link) == 0)) {
        return QueryResult::ConfigError;
    }
    *instance.pHalUnifiedCtx = config;
    return QueryResult::Accepted;
}

using Row = QueryCallBackEntry<PnlCtxEntry>;
constexpr auto kNotSupported = Answer<QueryResult::NotSupported>;

// The rows stand in the order of QueryId, by which they are looked up, so a new query must go in
// at the same place in both.
constexpr Row kRows[] = {
    Row::Of<HalPnlParamConfig, _HalPnlIfGetInfoParamConfig, _HalPnlIfSetParamConfig>("PARAM"),
    Row::Of<HalPnlMipiDsiConfig, _HalPnlIfGetInfoMipiDsiParamConfig, _HalPnlIfSetMipiDsiParamConfig>("MIPIDSI_PARAM"),
    Row::Of<HalPnlSscConfig, _HalPnlIfGetInfoSscConfig, _HalPnlIfSetSscConfig>("SSC"),
    Row::Of<HalPnlTimingConfig, StoreTiming, _HalPnlIfSetTimingConfig>("TIMING"),
    Row::Of<u8, kNotSupported>("POWER"),
    Row::Of<u8, kNotSupported>("BACKLIGHT_ONOFF"),
    Row::Of<VemoPnlBackLightLevel, kNotSupported>("BACKLGIHT_LEVEL"),
    Row::Of<u16, kNotSupported>("CURRENT"),
    Row::Of<HalPnlTestPatConfig, StoreTestPattern, _HalPnlIfSetTestPatConfig>("TEST_PAT"),
    Row::Of<ClockConfig, CheckClockCount, SetClock>("CLK_SET"),
    Row::Of<ClockConfig, GetClock>("CLK_GET"),
    Row::Of<void, _HalPnlIfGetInfoInitConfig, _HalPnlIfSetInitConfig>(),
    Row::Of<HalPnlUnifiedParamConfig, StoreUnified, _HalPnlIfSetUnifiedParamConfig>("UNIFIED_PARAM"),
};

void _HalPnlIfGetCallBack(PnlCtxEntry& instance, Query& query) {
    if (gpPnlCbTbl.Resolve(instance, query) == QueryMiss::WrongSize) {
        PNL_ERROR("%s %d, Size %u != %d\n", query.configSize, gpPnlCbTbl.Row(query.id).configSize);
    }
}

}  // namespace

// The extern declaration in the header gives this constant external linkage, and lets
// _HalPnlIfGetCallBack name it before its definition.
constexpr QueryTable<PnlCtxEntry> gpPnlCbTbl(kRows);

bool HalPnlIfInit() {
    gbHwIfInit = true;
    return true;
}

bool HalPnlIfDeInit() {
    if (!gbHwIfInit) {
        PNL_ERROR("%s %d, HalIf not init\n");
    }
    // Answers with the old state, so a second call in a row returns false.
    return std::exchange(gbHwIfInit, false);
}

bool HalPnlIfQuery(PnlCtxEntry* instance, Query& query) {
    // A released entry still has its records, so bUsed is what tells that it is live.
    if (instance == nullptr || !instance->bUsed) {
        PNL_ERROR("%s %d, Input Param is Empty\n");
        return false;
    }
    _HalPnlIfGetCallBack(*instance, query);
    return true;
}

}  // namespace vemo::pnl
