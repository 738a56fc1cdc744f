// The requests. Those on light areas are in light_areas.cpp and calibration.cpp.
#include "base/log.h"
#include "ispalgo/awb/light_areas.h"
#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

// Answers the control requests by reading and writing the channel's settings, and publishes them
// as the function table in the context. Plain values and whole arrays go through templates that
// take the setting as a member pointer; the tables by light level go through SetColumn and
// GetColumn. Requests for the state, the mode and the manual colour temperature also set the run
// mode, which depends on both the stored state and the stored mode. A request returns 0, or -1
// when it is refused, and a refused one leaves the settings as they were.
constexpr u32 kMaxColorThreshold = 2000;

// T is the type that the interface uses and may be narrower than the setting, in which case the
// assignment converts. The pointer must not be null.
template <auto kSetting, class T>
s32 Get(AwbContext* awb, T* value) {
    *value = awb->settings.*kSetting;
    return 0;
}

// Stores the value unchecked; settings that need a range or a side effect have their own function
// below.
template <auto kSetting, class T>
s32 Set(AwbContext* awb, const T* value) {
    awb->settings.*kSetting = *value;
    return 0;
}

constexpr auto pAWB_GetApiState = Get<&Settings::apiState, u32>;
constexpr auto pAWB_GetApiMode = Get<&Settings::apiMode, u32>;
// Only stores the gains. Unlike pAWB_SetCTMwb, it never touches the run mode.
constexpr auto pAWB_SetMwbAttr = Set<&Settings::manualGains, AwbGains>;
constexpr auto pAWB_GetMwbAttr = Get<&Settings::manualGains, AwbGains>;
constexpr auto pAWB_GetConvergeSpeed = Get<&Settings::convergeSpeed, u8>;
constexpr auto pAWB_GetAwbAlgMode = Get<&Settings::algorithm, u16>;
// Kept as u32 but handed out as u16; the setter admits 0 and 1, which fit.
constexpr auto pAWB_GetAwbAdvMode = Get<&Settings::advancedMode, u16>;
constexpr auto pAWB_GetCtLimit = Get<&Settings::limits, AwbGainLimits>;
constexpr auto pAWB_GetUserExtraArea = Get<&Settings::userAreas, AwbUserExtraArea>;
constexpr auto pAWB_GetCTMwb = Get<&Settings::manualKelvin, u32>;
constexpr auto pAWB_GetDayNightDetectionParam = Get<&Settings::dayNight, AwbDayNightParam>;
constexpr auto pAWB_SetStabilizer = Set<&Settings::stabilizer, AwbStabilizerParam>;
constexpr auto pAWB_GetStabilizer = Get<&Settings::stabilizer, AwbStabilizerParam>;

// The kept array sets the count, so the caller must supply that many values: one per light area
// for the white point weights, one per zone for the window weights.
template <auto kSetting, class T>
s32 SetArray(AwbContext* awb, const T* values) {
    if (!values) {
        return -1;
    }
    auto& kept = awb->settings.*kSetting;
    std::copy_n(values, kept.size(), kept.begin());
    return 0;
}

template <auto kSetting, class T>
s32 GetArray(AwbContext* awb, T* values) {
    if (!values) {
        return -1;
    }
    std::ranges::copy(awb->settings.*kSetting, values);
    return 0;
}

constexpr auto pAWB_SetWpWeight = SetArray<&Settings::whitePointWeight, u16>;
constexpr auto pAWB_GetWpWeight = GetArray<&Settings::whitePointWeight, u16>;
constexpr auto pAWB_SetWeightWin = SetArray<&Settings::zoneWeight, u32>;
constexpr auto pAWB_GetWeightWin = GetArray<&Settings::zoneWeight, u32>;

// Each request names itself in its own message.
struct ColumnRequest {
    // The request passes its own __func__, since inside the shared helpers that name would be the
    // helper's.
    const char* caller;
    const char* refusal;  // takes the caller, the LV step and the address
};

bool IsColumn(u32 lv, const u16* values, ColumnRequest request) {
    const bool valid = lv < AWB_LV_STEPS && values;
    // The step is printed as 16 bits, so a refused step of 65537 shows as 1.
    VEMO_LOG_IF(!valid, request.refusal, request.caller, static_cast<u16>(lv), AddressBits(values));
    return valid;
}

// The tables are stored by area and then by LV step, so one request writes the same step in every
// row. `values` holds one entry per light area, in area order. The check comes before the first
// write, so a refused request cannot leave half a column.
s32 SetColumn(LvTable& table, u32 lv, const u16* values, ColumnRequest request) {
    if (!IsColumn(lv, values, request)) {
        return -1;
    }
    for (LvRow& row : table) {
        row[lv] = *values++;
    }
    return 0;
}

// The mirror of SetColumn: `values` needs room for one entry per light area, and stays untouched
// on refusal.
s32 GetColumn(const LvTable& table, u32 lv, u16* values, ColumnRequest request) {
    if (!IsColumn(lv, values, request)) {
        return -1;
    }
    for (const LvRow& row : table) {
        *values++ = row[lv];
    }
    return 0;
}

s32 pAWB_SetLvColorTempWeight(AwbContext* awb, u32 lv, const u16* percent) {
    return SetColumn(awb->settings.lvWeight, lv, percent,
                     {__func__, "[%s] Set Light Weight Error: LV=%hu,WtAddr=0x%08x\n"});
}

s32 pAWB_GetLvColorTempWeight(AwbContext* awb, u32 lv, u16* percent) {
    return GetColumn(awb->settings.lvWeight, lv, percent,
                     {__func__, "[%s] Get Light Weight Error: LV=%hu,WtAddr=0x%08x\n"});
}

s32 pAWB_SetPreferRRatio(AwbContext* awb, u32 lv, const u16* percent) {
    return SetColumn(awb->settings.preferR, lv, percent,
                     {__func__, "[%s] Set Prefer R Ratio Error: LV=%hu,WtAddr=0x%08x\n"});
}

s32 pAWB_GetPreferRRatio(AwbContext* awb, u32 lv, u16* percent) {
    return GetColumn(awb->settings.preferR, lv, percent,
                     {__func__, "[%s] Get Prefer R Ratio Error: LV=%hu,WtAddr=0x%08x\n"});
}

s32 pAWB_SetPreferBRatio(AwbContext* awb, u32 lv, const u16* percent) {
    return SetColumn(awb->settings.preferB, lv, percent,
                     {__func__, "[%s] Set Prefer B Ratio Error: LV=%hu,WtAddr=0x%08x\n"});
}

s32 pAWB_GetPreferBRatio(AwbContext* awb, u32 lv, u16* percent) {
    return GetColumn(awb->settings.preferB, lv, percent,
                     {__func__, "[%s] Get Prefer B Ratio Error: LV=%hu,WtAddr=0x%08x\n"});
}

// Pausing forces Hold at once. Other states are only stored and leave the run mode as it is;
// pAWB_SetApiMode then derives it again.
s32 pAWB_SetApiState(AwbContext* awb, u32 state) {
    awb->settings.apiState = state;
    if (state == AWB_STATE_PAUSED) {
        awb->runMode = RunMode::Hold;
    }
    return 0;
}

// While paused, the mode is remembered but the run mode is left alone, so that a mode request
// cannot end the pause.
s32 pAWB_SetApiMode(AwbContext* awb, u32 mode) {
    awb->settings.apiMode = mode;
    if (awb->settings.apiState != AWB_STATE_PAUSED) {
        const bool isManual = mode == AWB_MODE_MANUAL_GAINS || mode == AWB_MODE_MANUAL_CT;
        // The cast relies on the two manual modes having the same numbers in the interface and in
        // RunMode, 1 and 2. Any other mode means Auto.
        awb->runMode = isManual ? RunMode{mode} : RunMode::Auto;
    }
    return 0;
}

// The temperature is stored in every case, but it selects the run mode only when its own mode is
// chosen and the state is not paused.
s32 pAWB_SetCTMwb(AwbContext* awb, const u32* kelvin) {
    awb->settings.manualKelvin = *kelvin;
    if (awb->settings.apiState != AWB_STATE_PAUSED && awb->settings.apiMode == AWB_MODE_MANUAL_CT) {
        awb->runMode = RunMode::ManualColorTemp;
    }
    return 0;
}

s32 pAWB_SetConvergeSpeed(AwbContext* awb, u32 speed) {
    // Clamped before it is narrowed to u8, so 256 becomes 100 and does not wrap to 0. At 100 the
    // gains jump straight to the target.
    awb->settings.convergeSpeed = std::clamp(speed, 1u, 100u);
    return 0;
}

// `in` is the distance from the target at which the gains count as settled, `out` the distance at
// which settled gains still count as such.
s32 pAWB_SetConvergeThd(AwbContext* awb, u32 in, u32 out) {
    awb->settings.convergeIn = in;
    awb->settings.convergeOut = out;
    return 0;
}

s32 pAWB_GetConvergeThd(AwbContext* awb, u8* in, u8* out) {
    *in = awb->settings.convergeIn;
    *out = awb->settings.convergeOut;
    return 0;
}

s32 pAWB_SetAwbAlgMode(AwbContext* awb, u32 algorithm) {
    if (algorithm > AWB_ALG_MULTI_LIGHT) {
        return -1;
    }
    awb->settings.algorithm = algorithm;
    return 0;
}

s32 pAWB_SetAwbAdvMode(AwbContext* awb, u32 mode) {
    if (mode > 1) {
        return -1;
    }
    awb->settings.advancedMode = mode;
    return 0;
}

s32 pAWB_SetGainStrength(AwbContext* awb, u32 r, u32 b) {
    awb->settings.rStrength = r;
    awb->settings.bStrength = b;
    return 0;
}

s32 pAWB_GetGainStrength(AwbContext* awb, u8* r, u8* b) {
    *r = awb->settings.rStrength;
    *b = awb->settings.bStrength;
    return 0;
}

// The limits come by value, so clamping alters only this copy, which is what gets stored and what
// the error message shows.
s32 pAWB_SetCtLimit(AwbContext* awb, AwbGainLimits limits) {
    for (u16* limit : {&limits.maxR, &limits.minR, &limits.maxB, &limits.minB}) {
        *limit = std::clamp<u16>(*limit, kMinGainLimit, kMaxGain);
    }
    // Checked after clamping: a maximum of 100 with a minimum of 300 becomes 256 with 300 and is
    // refused. ChooseTarget hands these limits to std::clamp, whose behaviour is undefined when
    // the lower bound exceeds the upper.
    if (limits.minR > limits.maxR || limits.minB > limits.maxB) {
        CamOsPrintf("[%s] Set Ct Limit Error: MaxRG=%hu,MinRG=%hu,MaxBG=%hu,MinBG=%hu\n", __func__, limits.maxR,
                    limits.minR, limits.maxB, limits.minB);
        return -1;
    }
    awb->settings.limits = limits;
    return 0;
}

s32 pAWB_SetDayNightDetectionParam(AwbContext* awb, const AwbDayNightParam* param) {
    // A colour threshold of 5000 is stored as 2000; the other two values are taken as they come.
    awb->settings.dayNight = {param->enable, param->bvThreshold, std::min(param->colorThreshold, kMaxColorThreshold)};
    return 0;
}

}  // namespace

// Must run before a request is made through `ops`. The entries have to follow the order in which
// AwbFuncPtr declares them, as C++ requires of designated initializers, and a member not named
// here would become null.
void pAWB_InitFuncPtr(AwbContext* awb) {
    awb->ops = {
        .SetApiState = pAWB_SetApiState,
        .GetApiState = pAWB_GetApiState,
        .SetApiMode = pAWB_SetApiMode,
        .GetApiMode = pAWB_GetApiMode,
        .SetMwbAttr = pAWB_SetMwbAttr,
        .GetMwbAttr = pAWB_GetMwbAttr,
        .SetConvergeSpeed = pAWB_SetConvergeSpeed,
        .GetConvergeSpeed = pAWB_GetConvergeSpeed,
        .SetConvergeThd = pAWB_SetConvergeThd,
        .GetConvergeThd = pAWB_GetConvergeThd,
        .SetAwbAlgMode = pAWB_SetAwbAlgMode,
        .GetAwbAlgMode = pAWB_GetAwbAlgMode,
        .SetAwbAdvMode = pAWB_SetAwbAdvMode,
        .GetAwbAdvMode = pAWB_GetAwbAdvMode,
        .SetGainStrength = pAWB_SetGainStrength,
        .GetGainStrength = pAWB_GetGainStrength,
        .SetCtLimit = pAWB_SetCtLimit,
        .GetCtLimit = pAWB_GetCtLimit,
        .SetLvColorTempWeight = pAWB_SetLvColorTempWeight,
        .GetLvColorTempWeight = pAWB_GetLvColorTempWeight,
        .SetPreferRRatio = pAWB_SetPreferRRatio,
        .GetPreferRRatio = pAWB_GetPreferRRatio,
        .SetPreferBRatio = pAWB_SetPreferBRatio,
        .GetPreferBRatio = pAWB_GetPreferBRatio,
        .SetWpWeight = pAWB_SetWpWeight,
        .GetWpWeight = pAWB_GetWpWeight,
        .SetWeightWin = pAWB_SetWeightWin,
        .GetWeightWin = pAWB_GetWeightWin,
        .SetUserExtraArea = pAWB_SetUserExtraArea,
        .GetUserExtraArea = pAWB_GetUserExtraArea,
        .SetCTMwb = pAWB_SetCTMwb,
        .GetCTMwb = pAWB_GetCTMwb,
        .SetDayNightDetectionParam = pAWB_SetDayNightDetectionParam,
        .GetDayNightDetectionParam = pAWB_GetDayNightDetectionParam,
        .SetGoldenLightArea = pAWB_SetGoldenLightArea,
        .GetGoldenLightArea = pAWB_GetGoldenLightArea,
        .GetCurLightArea = pAWB_GetCurLightArea,
        .SetStabilizer = pAWB_SetStabilizer,
        .GetStabilizer = pAWB_GetStabilizer,
        .ApplyUnitCalibration = pAWB_ApplyUnitCalibration,
        .GetCTStatistics = pAWB_GetCTStatistics,
    };
}

}  // namespace vemo::awb
