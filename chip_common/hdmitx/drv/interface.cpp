/*
 * Turns each driver operation into a Query and runs it against the HAL for one context entry.
 * Caller values are first forced into range or, for info frames and clock counts, refused with
 * VEMO_HDMITX_BAD_ARGUMENT. Run and _DrvHdmitxIfExecuteQuery carry the shared path: trace,
 * execute, check the answer, store the accepted config in the entry. Creating an instance must
 * come first, as it sets up the HAL, the context, the clock and the Init query in that order;
 * destroying runs DeInit before the clock goes off.
 */
#include "hdmitx/drv/interface.h"

#include <algorithm>

#include "base/math.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/infoframes.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr const char* kResultNames[] = {"UNKNOWN", "CFGERR", "NOSUPPORT", "UNKNOWN", "ERR"};

void TraceEntry(Caller caller = {}) {
    VEMO_LOG_IF(_gu32HdmitxDbgLevel.Has(HDMITX_DEBUG_INTERFACE), "%s %d\n", caller.function, caller.line);
}

// Two different failures end here: the HAL call itself fails, or it succeeds and leaves a result
// that IsAccepted refuses. Only the second has a result worth naming in the log.
bool _DrvHdmitxIfExecuteQuery(HdmitxCtxEntry& entry, Query query) {
    if (!HalHdmitxIfQuery(&entry, &query)) {
        VEMO_ERROR("Query Fail\n");
        return false;
    }
    if (!IsAccepted(query.result)) {
        VEMO_ERROR("Query:%s, Ret:%s\n", QueryName(query.id), NameOf(Raw(query.result), kResultNames));
        return false;
    }
    // Stored only after acceptance, so a refused config does not reach the entry by this path.
    // Queries with nothing to remember leave `set` null.
    if (query.set != nullptr) {
        query.set(entry, query.config);
    }
    return true;
}

// An operation that is one query and nothing else.
VemoHdmitxResult Run(HdmitxCtxEntry& entry, const Query& query, const char* failure, Caller caller = {}) {
    TraceEntry(caller);
    if (!_DrvHdmitxIfExecuteQuery(entry, query)) {
        VEMO_ERROR_AS(caller, "%s %d, %s\n", failure);
        return VEMO_HDMITX_FAILED;
    }
    return VEMO_HDMITX_OK;
}

// The framework's clock and then the register's gate. Without the former the gate stays as it is, which is no failure.
bool SwitchClock(HdmitxCtxEntry& entry, bool on, Caller caller = {}) {
    ClockState gate{};
    // The gate is read first because the framework call below takes a pointer to its enable flag.
    DrvHdmitxIfGetClk(entry, gate, kClockCount);
    const auto switchInFramework = on ? DrvHdmitxOsSetClkOn : DrvHdmitxOsSetClkOff;
    if (!switchInFramework(&gate.bEn, &kClockHz, kClockCount)) {
        return true;
    }
    // Goes through the public operation, so the gate write is itself a ClkSet query on this entry.
    if (DrvHdmitxIfSetClk(entry, {on, kClockHz}, kClockCount) != VEMO_HDMITX_OK) {
        VEMO_ERROR_AS(caller, "%s %d:: SetClk Fail\n");
        return false;
    }
    return true;
}

bool _DrvHdmitxIfSetClkOn(HdmitxCtxEntry& entry) {
    return SwitchClock(entry, true);
}

bool _DrvHdmitxIfSetClkOff(HdmitxCtxEntry& entry) {
    return SwitchClock(entry, false);
}

// Unlike std::min, a value past `last` does not become `last` but the given substitute. A
// frequency above HDMITX_AUDIO_192K therefore turns into "no signal" and not into 192K.
constexpr u32 UpTo(u32 last, u32 value, u32 otherwise) {
    return value <= last ? value : otherwise;
}

// RGB444 has no case of its own: it and every unlisted value come out of the default.
constexpr VemoHdmitxColor KnownColor(VemoHdmitxColor color) {
    switch (color) {
    case VEMO_HDMITX_COLOR_YUV444:
    case VEMO_HDMITX_COLOR_YUV422:
    case VEMO_HDMITX_COLOR_YUV420:
    case VEMO_HDMITX_COLOR_AUTO:
        return color;
    default:
        return VEMO_HDMITX_COLOR_RGB444;
    }
}

// All values past the end collapse into VEMO_HDMITX_TIMING_COUNT, which is no timing. Nothing is
// refused here.
constexpr HdmitxTiming _DrvHdmitxIfTransTimingResypeToHal(HdmitxTiming timing) {
    return std::min<u32>(timing, VEMO_HDMITX_TIMING_COUNT);
}

constexpr HdmitxAudioFreq _DrvHdmitxIfTransAudioFreqToHal(HdmitxAudioFreq frequency) {
    return UpTo(HDMITX_AUDIO_192K, frequency, HDMITX_AUDIO_NO_SIGNAL);
}

}  // namespace

VemoHdmitxResult DrvHdmitxIfCreateInstance(VemoHdmitxHandle& handle, u32 id) {
    TraceEntry();
    HalHdmitxIfInit();
    // The allocation is tried only once the context table is up, so null covers the failure of
    // either.
    handle = DrvHdmitxCtxInit() ? DrvHdmitxCtxAllocate(id) : nullptr;
    if (handle == nullptr) {
        HDMITX_ERROR("%s %d: Allocate Ctx Fail\n");
        return VEMO_HDMITX_FAILED;
    }
    if (!_DrvHdmitxIfSetClkOn(*handle)) {
        HDMITX_ERROR("%s %d:: SetClk Fail\n");
        return VEMO_HDMITX_FAILED;
    }
    // A successful query is not enough: the HAL context must also have marked itself initialised.
    if (!_DrvHdmitxIfExecuteQuery(*handle, Query(QueryId::Init)) || !handle->pHalCtx->bInit) {
        HDMITX_ERROR("%s %d:: Init Fail\n");
        return VEMO_HDMITX_FAILED;
    }
    return VEMO_HDMITX_OK;
}

// Only looks up an entry made earlier; it starts no clock and runs no query.
VemoHdmitxResult DrvHdmitxIfGetInstance(VemoHdmitxHandle& handle, u32 id) {
    handle = DrvHdmitxCtxGet(id);
    if (handle == nullptr) {
        HDMITX_ERROR("%s %d: Get Ctx Fail\n");
        return VEMO_HDMITX_FAILED;
    }
    return VEMO_HDMITX_OK;
}

VemoHdmitxResult DrvHdmitxIfDestoryInstance(HdmitxCtxEntry& entry) {
    // DeInit runs while the clock is still on. If it fails, the entry and its clock are left as
    // they are.
    if (Run(entry, Query(QueryId::DeInit), "destory instance Fail") != VEMO_HDMITX_OK) {
        return VEMO_HDMITX_FAILED;
    }
    const bool clockStopped = _DrvHdmitxIfSetClkOff(entry);
    if (!clockStopped) {
        VEMO_ERROR("Set Clk Off Fail\n");
    }
    // The entry is freed even when the clock would not stop, so VEMO_HDMITX_FAILED does not mean
    // that the entry is still valid.
    DrvHdmitxCtxFree(entry);
    return clockStopped ? VEMO_HDMITX_OK : VEMO_HDMITX_FAILED;
}

VemoHdmitxResult DrvHdmitxIfSetAttrBegin(HdmitxCtxEntry& entry) {
    return Run(entry, Query(QueryId::AttrBegin), "Set Attr Begin Fail");
}

VemoHdmitxResult DrvHdmitxIfSetAttr(HdmitxCtxEntry& entry, const VemoHdmitxAttrConfig& given) {
    // Out-of-range fields are replaced, not reported. Channel counts, codes and formats saturate
    // at their last value, while depth and frequency fall back to a neutral one: a channel value
    // past VEMO_HDMITX_AUDIO_CH_8 becomes that value, but an unknown depth becomes
    // VEMO_HDMITX_DEPTH_NO_ID.
    VemoHdmitxAttrConfig attr{
        .bVideoEn = given.bVideoEn,
        .enInColor = KnownColor(given.enInColor),
        .enOutColor = KnownColor(given.enOutColor),
        .enColorDepth = UpTo(VEMO_HDMITX_DEPTH_48_BITS, given.enColorDepth, VEMO_HDMITX_DEPTH_NO_ID),
        .enOutputMode = std::min<u32>(given.enOutputMode, VEMO_HDMITX_MODE_AUTO),
        .enOutputTiming = _DrvHdmitxIfTransTimingResypeToHal(given.enOutputTiming),
        .bAudioEn = given.bAudioEn,
        .enAudioFreq = _DrvHdmitxIfTransAudioFreqToHal(given.enAudioFreq),
        .enAudioCh = std::min<u32>(given.enAudioCh, VEMO_HDMITX_AUDIO_CH_8),
        .enAudioCode = std::min<u32>(given.enAudioCode, HDMITX_AUDIO_NON_PCM),
        .enAudioFmt = std::min<u32>(given.enAudioFmt, HDMITX_SOURCE_NONE),
    };
    return Run(entry, Query(QueryId::Attr, attr), "Set Attr Fail");
}

VemoHdmitxResult DrvHdmitxIfSetAttrEnd(HdmitxCtxEntry& entry) {
    return Run(entry, Query(QueryId::AttrEnd), "Set Attr End Fail");
}

VemoHdmitxResult DrvHdmitxIfSetMute(HdmitxCtxEntry& entry, VemoHdmitxMuteConfig mute) {
    // Drops unknown bits. If none remain, the query still runs, with type 0.
    mute.enType &= VEMO_HDMITX_MUTE_VIDEO | VEMO_HDMITX_MUTE_AUDIO | VEMO_HDMITX_MUTE_AV;
    return Run(entry, Query(QueryId::Mute, mute), "Set Mute Fail");
}

VemoHdmitxResult DrvHdmitxIfSetSignal(HdmitxCtxEntry& entry, u8 on) {
    return Run(entry, Query(QueryId::Signal, on), "Set Signal Fail");
}

VemoHdmitxResult DrvHdmitxIfSetAnalogDrvCur(HdmitxCtxEntry& entry, HdmitxDriveCurrent drive) {
    return Run(entry, Query(QueryId::AnalogDrvCur, drive), "Set AnalogDrvCur Fail");
}

VemoHdmitxResult DrvHdmitxIfSetHpdConfig(HdmitxCtxEntry& entry, u8 gpio) {
    return Run(entry, Query(QueryId::Hpd, gpio), "Set HPD Fail");
}

VemoHdmitxResult DrvHdmitxIfGetSinkInfo(HdmitxCtxEntry& entry, VemoHdmitxSinkInfoConfig& info) {
    HDMITX_TRACE(HDMITX_DEBUG_INTERFACE, "enType:%d \n", info.enType);
    // On a copy, so that a failure leaves the caller's record as it was.
    VemoHdmitxSinkInfoConfig answer = info;
    answer.enType = std::min<u32>(info.enType, VEMO_HDMITX_SINK_INFO_COUNT);
    if (!_DrvHdmitxIfExecuteQuery(entry, Query(QueryId::SinkInfo, answer))) {
        VEMO_ERROR("Get Sink Info Fail\n");
        return VEMO_HDMITX_FAILED;
    }
    info = answer;
    return VEMO_HDMITX_OK;
}

VemoHdmitxResult DrvHdmitxIfSetInfoFrame(HdmitxCtxEntry& entry, const VemoHdmitxInfoFrameConfig& config) {
    HDMITX_TRACE(HDMITX_DEBUG_INTERFACE, "enType:%d En:%d\n", config.enType, config.bEn);
    HalHdmitxInfoFrameConfig frame{};
    // Translation comes before the query, so a bad argument leaves the hardware and the entry
    // untouched and can be told from a failed query.
    if (!_DrvHdmitxIfTransInfoFrameToHal(config, frame)) {
        VEMO_ERROR("Param Err \n");
        return VEMO_HDMITX_BAD_ARGUMENT;
    }
    return _DrvHdmitxIfExecuteQuery(entry, Query(QueryId::InfoFrame, frame)) ? VEMO_HDMITX_OK : VEMO_HDMITX_FAILED;
}

// A null entry is allowed: then only the module's own level changes, and that counts as success.
// With an entry, the module's level changes even if the query fails.
VemoHdmitxResult DrvHdmitxIfSetDebugLevel(HdmitxCtxEntry* entry, u32 level) {
    // May run before any instance exists, so it cannot rely on DrvHdmitxIfCreateInstance having
    // done this.
    HalHdmitxIfInit();
    const bool done = entry == nullptr || _DrvHdmitxIfExecuteQuery(*entry, Query(QueryId::DebugLevel, level));
    _gu32HdmitxDbgLevel.Set(level);
    return done ? VEMO_HDMITX_OK : VEMO_HDMITX_FAILED;
}

VemoHdmitxResult DrvHdmitxIfSetClk(HdmitxCtxEntry& entry, ClockState state, u32 count) {
    // The count must match exactly; fewer clocks are refused just as more are. The message gives
    // the expected and received sizes in bytes, then the counts.
    if (count != kClockCount) {
        constexpr u32 kRateBytes = sizeof state.u32Rate;
        VEMO_ERROR("Clk Num is not correct: Rate:%d != %d, En:%d != %d", kRateBytes * kClockCount, kRateBytes * count,
                   kClockCount, count);
        return VEMO_HDMITX_BAD_ARGUMENT;
    }
    HalHdmitxIfInit();
    ClockConfig clock{state, count};
    return Run(entry, Query(QueryId::ClkSet, clock), "Set Clk Fail");
}

VemoHdmitxResult DrvHdmitxIfGetClk(HdmitxCtxEntry& entry, ClockState& state, u32 count) {
    HalHdmitxIfInit();
    ClockConfig clock{state, count};
    const VemoHdmitxResult result = Run(entry, Query(QueryId::ClkGet, clock), "Get Clk Fail");
    // The query answers into `clock`, which is copied back even on failure. Unlike
    // DrvHdmitxIfGetSinkInfo, the caller must look at the result before using `state`.
    state = clock.state;
    return result;
}

}  // namespace vemo::hdmitx
