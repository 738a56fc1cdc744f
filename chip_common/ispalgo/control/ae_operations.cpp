// The requests to auto-exposure.
#include <vemo/algo_api.h>

#include <algorithm>

#include "base/math.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/context.h"
#include "ispalgo/control/route.h"

namespace vemo::control {
namespace {

using Ae = AeFuncPtr;

// This function and those like it take the context and the caller's structure by reference; Run
// wraps them as handlers for kRoutes.
s32 DrvAlgo_IF_AE_SetEVComp(AeContext& ae, const AlgoEvComp& comp) {
    return ae.ops.SetEVComp(&ae, comp.value, comp.step);
}

s32 DrvAlgo_IF_AE_GetEVComp(AeContext& ae, AlgoEvComp& comp) {
    return ae.ops.GetEVComp(&ae, &comp.value, &comp.step);
}

// kSlot points to a member of the ops table, so one body serves both the long and the short manual
// exposure. The slot gets four separate values, and their order here has to match its parameters.
template <auto kSlot>
s32 SetExposure(AeContext& ae, const AlgoExposure& exposure) {
    return (ae.ops.*kSlot)(&ae, exposure.fNumber, exposure.sensorGain, exposure.ispGain, exposure.shutterUs);
}

// The counterpart of SetExposure with the same order of values. Besides the manual exposures it
// reads the current ones for DrvAlgo_IF_AE_QueryExposureInfo.
template <auto kSlot>
s32 GetExposure(AeContext& ae, AlgoExposure& exposure) {
    return (ae.ops.*kSlot)(&ae, &exposure.fNumber, &exposure.sensorGain, &exposure.ispGain, &exposure.shutterUs);
}

// Only ALGO_AE_PAUSED pauses; every other value resumes, even one that is not a known state.
s32 DrvAlgo_IF_AE_SetState(AeContext& ae, const u32& state) {
    return state == ALGO_AE_PAUSED ? ae.ops.Pause(&ae) : ae.ops.Resume(&ae);
}

// A state that AE does not have leaves the caller's word as it was.
s32 DrvAlgo_IF_AE_GetState(AeContext& ae, u32& state) {
    constexpr s32 kLastPausedState = 5;
    const s32 current = ae.ops.GetSMState(&ae);
    // The states from AE_STATE_START up to, but not including, AE_STATE_PAUSED count as running,
    // those from there to kLastPausedState as paused. A reading of 6 matches neither branch.
    if (current >= AE_STATE_START && current < AE_STATE_PAUSED) {
        state = ALGO_AE_RUNNING;
    } else if (current >= AE_STATE_PAUSED && current <= kLastPausedState) {
        state = ALGO_AE_PAUSED;
    }
    // Success is reported even when neither branch wrote a state, so a caller that must notice
    // this has to preset its word.
    return ALGO_IF_OK;
}

// One request fills two slots. The result is that of the speed; the one for the thresholds is not
// passed on.
s32 DrvAlgo_IF_AE_SetConverge(AeContext& ae, const AlgoConverge& converge) {
    ae.ops.SetConvergeThd(&ae, converge.thresholdIn, converge.thresholdOut);
    return ae.ops.SetConvergeSpeed(&ae, converge.luma, converge.speed);
}

s32 DrvAlgo_IF_AE_GetConverge(AeContext& ae, AlgoConverge& converge) {
    ae.ops.GetConvergeThd(&ae, &converge.thresholdIn, &converge.thresholdOut);
    return ae.ops.GetConvergeSpeed(&ae, converge.luma, converge.speed);
}

// AE keeps its minima in 16 bits.
void Confine(AlgoExposureLimit& limit, u32 sensorMaxShutterUs) {
    // At least 1, and at most what the sensor can do.
    const auto shutter = [&](u32 us) { return ae::Bound(us, 1, sensorMaxShutterUs); };
    const auto aperture = [](u32 fNumber) { return std::clamp(fNumber, ae::kMinFNumber, ae::kMaxFNumber); };
    // Gains have a floor but no ceiling of their own here. Only the minima are cut further, by the
    // 16 bits: a minimum of 70000 becomes 65535.
    const auto gain = [](u32 value) { return std::max(value, ae::kUnity); };
    // The whole right side is built before it is assigned, so each initializer still reads the
    // caller's value. The designators have to stay in the order in which the structure declares
    // its members.
    limit = {
        .minShutterUs = Saturate<u16>(shutter(limit.minShutterUs)),
        .maxShutterUs = shutter(limit.maxShutterUs),
        .minFNumber = aperture(limit.minFNumber),
        .maxFNumber = aperture(limit.maxFNumber),
        .minSensorGain = Saturate<u16>(gain(limit.minSensorGain)),
        .minIspGain = Saturate<u16>(gain(limit.minIspGain)),
        .maxSensorGain = gain(limit.maxSensorGain),
        .maxIspGain = gain(limit.maxIspGain),
    };
}

// The limits are confined in place, which is why the parameter is not const, and only then spread
// over four slots. The result is that of the last slot, the maximum gains.
s32 DrvAlgo_IF_AE_SetExposureLimit(AeContext& ae, AlgoExposureLimit& limit) {
    // The ceiling for the shutter comes from the sensor of the long track.
    Confine(limit, ae.longTrack.exposure.sensor.maxShutterUs);
    ae.ops.SetMinMaxShutterUS(&ae, limit.minShutterUs, limit.maxShutterUs);
    ae.ops.SetMinMaxAperture(&ae, limit.minFNumber, limit.maxFNumber);
    // Both gain slots take the ISP gain before the sensor gain. The two are plain numbers, so a
    // swap would compile without a word.
    ae.ops.SetMinGains(&ae, limit.minIspGain, limit.minSensorGain);
    return ae.ops.SetMaxGains(&ae, limit.maxIspGain, limit.maxSensorGain);
}

s32 DrvAlgo_IF_AE_GetExposureLimit(AeContext& ae, AlgoExposureLimit& limit) {
    // The slots write these five values through 16-bit pointers, so they go through locals before
    // they are widened into the caller's structure. Starting from zero gives the copies below a
    // defined value even if a slot writes nothing. The other maxima are written straight into the
    // structure.
    u16 minShutterUs = 0;
    u16 minFNumber = 0;
    u16 maxFNumber = 0;
    u16 minIspGain = 0;
    u16 minSensorGain = 0;
    ae.ops.GetMinMaxShutterUS(&ae, &minShutterUs, &limit.maxShutterUs);
    ae.ops.GetMinMaxAperture(&ae, &minFNumber, &maxFNumber);
    ae.ops.GetMinGains(&ae, &minIspGain, &minSensorGain);
    limit.minShutterUs = minShutterUs;
    limit.minFNumber = minFNumber;
    limit.maxFNumber = maxFNumber;
    limit.minIspGain = minIspGain;
    limit.minSensorGain = minSensorGain;
    return ae.ops.GetMaxGains(&ae, &limit.maxIspGain, &limit.maxSensorGain);
}

// Translates the caller's table into the form that AE takes; kSlot selects the long or the short
// table.
template <auto kSlot>
s32 SetTable(AeContext& ae, const AlgoExposureTable& user) {
    // A larger count would claim more points than the table has entries. The request is refused
    // before AE sees any of it.
    if (user.count > AE_TABLE_ENTRIES) {
        return ALGO_IF_REFUSED;
    }
    AePlainExpoTbl table{};
    table.u2NumPoints = user.count;
    // Copies the whole array whatever the count is, so entries beyond the count travel along. The
    // destination must be at least as long as the source.
    std::ranges::copy(user.entries, table.entries);
    return (ae.ops.*kSlot)(&ae, &table);
}

template <auto kSlot>
s32 GetTable(AeContext& ae, AlgoExposureTable& user) {
    AePlainExpoTbl table{};
    const s32 result = (ae.ops.*kSlot)(&ae, &table);
    // On failure the caller's table stays untouched, instead of being overwritten with the zeros
    // of the local one.
    if (result == 0) {
        user.count = table.u2NumPoints;
        std::ranges::copy(table.entries, user.entries);
    }
    return result;
}

// Sets the type and the contents of all three weight tables in one request, and returns the result
// for the tables. ALGO_ID_AE_WinWgtType reaches the type alone.
s32 DrvAlgo_IF_AE_SetWinWgt(AeContext& ae, const AlgoWindowWeights& weights) {
    ae.ops.SetAEWinWgtType(&ae, weights.type);
    return ae.ops.SetAEWinWgtTbl(&ae, weights.average, weights.center, weights.spot);
}

s32 DrvAlgo_IF_AE_GetWinWgt(AeContext& ae, AlgoWindowWeights& weights) {
    ae.ops.GetAEWinWgtType(&ae, &weights.type);
    return ae.ops.GetAEWinWgtTbl(&ae, weights.average, weights.center, weights.spot);
}

// A fixed frequency needs two calls, the manual mode and then the frequency. Of the remaining
// values only ALGO_FLICKER_AUTO selects the automatic mode; all others, unknown ones included,
// disable the function.
s32 SetFlicker(AeContext& ae, const u32& flicker) {
    if (flicker == ALGO_FLICKER_50HZ || flicker == ALGO_FLICKER_60HZ) {
        ae.ops.SetFlickerMode(&ae, AE_FLICKER_MANUAL);
        return ae.ops.SetFlicker(&ae, flicker == ALGO_FLICKER_50HZ ? AE_FLICKER_50HZ : AE_FLICKER_60HZ);
    }
    return ae.ops.SetFlickerMode(&ae, flicker == ALGO_FLICKER_AUTO ? AE_FLICKER_AUTO : AE_FLICKER_DISABLE);
}

// The automatic mode reads as off until it has found the mains; callers rely on that.
s32 DrvAlgo_IF_AE_GetFlicker(AeContext& ae, u32& flicker) {
    u32 mode = AE_FLICKER_MANUAL;
    ae.ops.GetFlickerMode(&ae, &mode);
    // Any mode but the manual one answers ALGO_FLICKER_OFF. ALGO_FLICKER_AUTO is therefore never
    // read back, even right after it was set.
    if (mode != AE_FLICKER_MANUAL) {
        flicker = ALGO_FLICKER_OFF;
        return ALGO_IF_OK;
    }
    u32 frequency = AE_FLICKER_60HZ;
    const s32 result = ae.ops.GetFlicker(&ae, &frequency);
    // A frequency that is neither of the two leaves the caller's word alone, and this code takes
    // the place of the slot's own result.
    if (frequency != AE_FLICKER_50HZ && frequency != AE_FLICKER_60HZ) {
        return ALGO_IF_NOT_AVAILABLE;
    }
    flicker = frequency == AE_FLICKER_50HZ ? ALGO_FLICKER_50HZ : ALGO_FLICKER_60HZ;
    return result;
}

// The result is that of the histogram; the two luma values come as return values and carry no
// error. DrvAlgo_IF_AE_QueryExposureInfo uses this function for its luma part.
s32 DrvAlgo_IF_AE_GetHistWghtY(AeContext& ae, AlgoLuma& luma) {
    luma.weighted = ae.ops.GetLumY(&ae);
    luma.mean = ae.ops.GetAvgY(&ae);
    return ae.ops.GetHist(&ae, luma.histogram);
}

s32 DrvAlgo_IF_AE_QueryExposureInfo(AeContext& ae, AlgoExposureInfo& info) {
    // GetExposure fills four fields and leaves this one out, so it is cleared here, as is the one
    // of the short exposure.
    info.longExposure.reserved = 0;
    info.shortExposure.reserved = 0;
    info.stable = ae.ops.isStable(&ae);
    info.atBoundary = ae.ops.isReachBoundary(&ae);
    GetExposure<&Ae::GetCurExpo>(ae, info.longExposure);
    // The result for the long exposure is not looked at; the short exposure and the histogram
    // decide. If the short exposure fails, the histogram is not read at all. On ALGO_IF_NO_DATA
    // the fields above may already be filled, while the light value, the brightness and the
    // current luma are not written.
    if (GetExposure<&Ae::GetCurShortExpo>(ae, info.shortExposure) != 0 ||
        DrvAlgo_IF_AE_GetHistWghtY(ae, info.luma) != 0) {
        return ALGO_IF_NO_DATA;
    }
    info.lightValue = ae.ops.GetCurLV(&ae);
    info.brightness = ae.ops.GetCurBV(&ae);
    info.currentLuma = ae.scene.luma;
    return ALGO_IF_OK;
}

// Reads the context directly instead of going through a slot, as do the two functions below, and
// so cannot fail.
s32 DrvAlgo_IF_AE_GetFlickerInfo(const AeContext& ae, AlgoFlickerInfo& info) {
    info.measured = ae.runTimeFlicker.active;
    info.assumes50Hz = ae.settings.flickerEx.assumes50Hz;
    info.score = ae.runTimeFlicker.score;
    return ALGO_IF_OK;
}

s32 DrvAlgo_IF_AE_GetStrategyEXInfo(const AeContext& ae, AeStrategyExInfo& info) {
    info = ae.strategyEx.info;
    return ALGO_IF_OK;
}

// Fills only the night flag. The color fields of the same structure are filled by the request of
// this name to auto-white-balance.
s32 DrvAlgo_IF_AE_GetDayNightInfo(const AeContext& ae, AlgoDayNightInfo& info) {
    info.night = ae.scene.night;
    return ALGO_IF_OK;
}

// Names for two instances of SetTable. As constexpr function pointers they can be template
// arguments of Run below.
constexpr auto DrvAlgo_IF_AE_SetPlainExpTblImpl = SetTable<&Ae::SetPlainExpTbl>;
constexpr auto DrvAlgo_IF_AE_SetPlainShortExpTblImpl = SetTable<&Ae::SetPlainShortExpTbl>;

// The operations that are one slot call, by their names.
constexpr Handler DrvAlgo_IF_AE_SetExpMode = Forward<&Ae::SetExpMode>;
constexpr Handler DrvAlgo_IF_AE_GetExpMode = Forward<&Ae::GetExpMode>;
// Run instead of Forward, because SetExposure first takes the structure apart into single values.
constexpr Handler DrvAlgo_IF_AE_SetManualExpo = Run<&SetExposure<&Ae::SetManualExpo>>;
constexpr Handler DrvAlgo_IF_AE_GetManualExpo = Run<&GetExposure<&Ae::GetManualExpo>>;
constexpr Handler DrvAlgo_IF_AE_SetManualExpoShort = Run<&SetExposure<&Ae::SetManualExpoShort>>;
constexpr Handler DrvAlgo_IF_AE_GetManualExpoShort = Run<&GetExposure<&Ae::GetManualExpoShort>>;
constexpr Handler DrvAlgo_IF_AE_SetTarget = Forward<&Ae::SetTarget>;
constexpr Handler DrvAlgo_IF_AE_GetTarget = Forward<&Ae::GetTarget>;
// The table requests use Run as well, since the caller's table is copied into an AePlainExpoTbl,
// or back, on the way.
constexpr Handler DrvAlgo_IF_AE_SetPlainExpTbl = Run<DrvAlgo_IF_AE_SetPlainExpTblImpl>;
constexpr Handler DrvAlgo_IF_AE_GetPlainExpTbl = Run<&GetTable<&Ae::GetPlainExpTbl>>;
constexpr Handler DrvAlgo_IF_AE_SetPlainShortExpTbl = Run<DrvAlgo_IF_AE_SetPlainShortExpTblImpl>;
constexpr Handler DrvAlgo_IF_AE_GetPlainShortExpTbl = Run<&GetTable<&Ae::GetPlainShortExpTbl>>;
constexpr Handler DrvAlgo_IF_AE_SetWinWgtType = Forward<&Ae::SetAEWinWgtType>;
constexpr Handler DrvAlgo_IF_AE_GetWinWgtType = Forward<&Ae::GetAEWinWgtType>;
constexpr Handler DrvAlgo_IF_AE_SetStrategy = Forward<&Ae::SetAEStrategy>;
constexpr Handler DrvAlgo_IF_AE_GetStrategy = Forward<&Ae::GetAEStrategy>;
constexpr Handler DrvAlgo_IF_AE_SetRGBIRAE = Forward<&Ae::SetRGBIRAE>;
constexpr Handler DrvAlgo_IF_AE_GetRGBIRAE = Forward<&Ae::GetRGBIRAE>;
constexpr Handler DrvAlgo_IF_AE_SetAEHDR = Forward<&Ae::SetAeHdrRatio>;
constexpr Handler DrvAlgo_IF_AE_GetAEHDR = Forward<&Ae::GetAeHdrRatio>;
constexpr Handler DrvAlgo_IF_AE_SetFlickerEX = Forward<&Ae::SetFlickerModeEX>;
constexpr Handler DrvAlgo_IF_AE_GetFlickerEX = Forward<&Ae::GetFlickerModeEX>;
constexpr Handler DrvAlgo_IF_AE_SetStabilizer = Forward<&Ae::SetStabilizerParam>;
constexpr Handler DrvAlgo_IF_AE_GetStabilizer = Forward<&Ae::GetStabilizerParam>;
constexpr Handler DrvAlgo_IF_AE_SetStrategyEX = Forward<&Ae::SetAEStrategyEX>;
constexpr Handler DrvAlgo_IF_AE_GetStrategyEX = Forward<&Ae::GetAEStrategyEX>;
constexpr Handler DrvAlgo_IF_AE_SetDayNightDetection = Forward<&Ae::SetDayNightDetectionParam>;
constexpr Handler DrvAlgo_IF_AE_GetDayNightDetection = Forward<&Ae::GetDayNightDetectionParam>;

// Each row holds the request, its set handler and its get handler. Rows with kNotServed in the
// second place can only be read. Both handlers have the same type, so a swapped pair would still
// compile.
constexpr Route kRoutes[] = {
    {ALGO_ID_AE_HistoWghtY, kNotServed, Run<DrvAlgo_IF_AE_GetHistWghtY>},
    {ALGO_ID_AE_ExposureInfo, kNotServed, Run<DrvAlgo_IF_AE_QueryExposureInfo>},
    {ALGO_ID_AE_EVComp, Run<DrvAlgo_IF_AE_SetEVComp>, Run<DrvAlgo_IF_AE_GetEVComp>},
    {ALGO_ID_AE_ExpoMode, DrvAlgo_IF_AE_SetExpMode, DrvAlgo_IF_AE_GetExpMode},
    {ALGO_ID_AE_ManualExpo, DrvAlgo_IF_AE_SetManualExpo, DrvAlgo_IF_AE_GetManualExpo},
    {ALGO_ID_AE_State, Run<DrvAlgo_IF_AE_SetState>, Run<DrvAlgo_IF_AE_GetState>},
    {ALGO_ID_AE_Target, DrvAlgo_IF_AE_SetTarget, DrvAlgo_IF_AE_GetTarget},
    {ALGO_ID_AE_Converge, Run<DrvAlgo_IF_AE_SetConverge>, Run<DrvAlgo_IF_AE_GetConverge>},
    {ALGO_ID_AE_ExposureLimit, Run<DrvAlgo_IF_AE_SetExposureLimit>, Run<DrvAlgo_IF_AE_GetExposureLimit>},
    {ALGO_ID_AE_PlainLongExpoTable, DrvAlgo_IF_AE_SetPlainExpTbl, DrvAlgo_IF_AE_GetPlainExpTbl},
    {ALGO_ID_AE_PlainShortExpoTable, DrvAlgo_IF_AE_SetPlainShortExpTbl, DrvAlgo_IF_AE_GetPlainShortExpTbl},
    {ALGO_ID_AE_WinWgtType, DrvAlgo_IF_AE_SetWinWgtType, DrvAlgo_IF_AE_GetWinWgtType},
    {ALGO_ID_AE_WinWgt, Run<DrvAlgo_IF_AE_SetWinWgt>, Run<DrvAlgo_IF_AE_GetWinWgt>},
    {ALGO_ID_AE_Flicker, Run<SetFlicker>, Run<DrvAlgo_IF_AE_GetFlicker>},
    {ALGO_ID_AE_Strategy, DrvAlgo_IF_AE_SetStrategy, DrvAlgo_IF_AE_GetStrategy},
    {ALGO_ID_AE_RGBIRAE, DrvAlgo_IF_AE_SetRGBIRAE, DrvAlgo_IF_AE_GetRGBIRAE},
    {ALGO_ID_AE_HDR, DrvAlgo_IF_AE_SetAEHDR, DrvAlgo_IF_AE_GetAEHDR},
    {ALGO_ID_AE_ManualShortExpo, DrvAlgo_IF_AE_SetManualExpoShort, DrvAlgo_IF_AE_GetManualExpoShort},
    {ALGO_ID_AE_FlickerEX, DrvAlgo_IF_AE_SetFlickerEX, DrvAlgo_IF_AE_GetFlickerEX},
    {ALGO_ID_AE_FlickerInfo, kNotServed, Run<DrvAlgo_IF_AE_GetFlickerInfo>},
    {ALGO_ID_AE_Stabilizer, DrvAlgo_IF_AE_SetStabilizer, DrvAlgo_IF_AE_GetStabilizer},
    {ALGO_ID_AE_StrategyEX, DrvAlgo_IF_AE_SetStrategyEX, DrvAlgo_IF_AE_GetStrategyEX},
    {ALGO_ID_AE_StrategyEXInfo, kNotServed, Run<DrvAlgo_IF_AE_GetStrategyEXInfo>},
    {ALGO_ID_AE_DayNightDetection, DrvAlgo_IF_AE_SetDayNightDetection, DrvAlgo_IF_AE_GetDayNightDetection},
    {ALGO_ID_AE_DayNightInfo, kNotServed, Run<DrvAlgo_IF_AE_GetDayNightInfo>},
};

}  // namespace

// The array has static storage, so the span stays valid for as long as the program runs.
std::span<const Route> AeRoutes() {
    return kRoutes;
}

}  // namespace vemo::control

// A direct entry outside the namespace that does not go through the routes. A null context is
// answered with ALGO_IF_NO_CONTEXT; flicker is dereferenced without a test and must point to a
// value.
s32 DrvAlgo_IF_AE_SetFlicker(AeContext* ae, const u32* flicker) {
    return ae != nullptr ? vemo::control::SetFlicker(*ae, *flicker) : ALGO_IF_NO_CONTEXT;
}
