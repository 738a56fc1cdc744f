// The requests to auto-white-balance.
#include "ispalgo/control/awb_operations.h"

#include <algorithm>

#include "base/log.h"
#include "ispalgo/awb/context.h"
#include "ispalgo/control/route.h"

namespace vemo::control {
namespace {

using Awb = AwbFuncPtr;

// Of all the values, only refused manual gains fail the request; the others that AWB accepts are kept either way.
s32 DrvAlgo_IF_AWB_SetAttrImpl(AwbContext& awb, AlgoAwbAttr& attr) {
    // The ceiling for the white point weights; the floor of 1 below keeps any of them from being
    // zero.
    constexpr u16 kMaxWhitePointWeight = 400;
    const AwbFuncPtr& ops = awb.ops;
    ops.SetApiState(&awb, attr.state);
    ops.SetApiMode(&awb, attr.mode);
    ops.SetConvergeSpeed(&awb, attr.convergeSpeed);
    // Kept for the end instead of returning at once, so that the values after it are still set
    // when the manual gains are refused.
    const s32 manualResult = ops.SetMwbAttr(&awb, &attr.manualGains);
    ops.SetAwbAdvMode(&awb, static_cast<u16>(attr.advancedMode));
    ops.SetConvergeThd(&awb, attr.convergeIn, attr.convergeOut);
    ops.SetGainStrength(&awb, attr.strengthR, attr.strengthB);
    ops.SetAwbAlgMode(&awb, attr.algorithm);
    ops.SetCtLimit(&awb, attr.limits);
    // The loop stays below AWB_LV_STEPS, so the index check in DrvAlgo_IF_AWB_SetCTWeight always
    // passes here.
    for (u32 lv = 0; lv < AWB_LV_STEPS; ++lv) {
        DrvAlgo_IF_AWB_SetCTWeight(awb, lv, attr.weightByLv[lv]);
        ops.SetPreferRRatio(&awb, lv, attr.preferR[lv]);
        ops.SetPreferBRatio(&awb, lv, attr.preferB[lv]);
    }
    for (u16& weight : attr.whitePointWeights) {
        // Changes the attributes in place, hence the parameter that is not const: 0 becomes 1 and
        // 500 becomes 400.
        weight = std::clamp<u16>(weight, 1, kMaxWhitePointWeight);
    }
    ops.SetWpWeight(&awb, attr.whitePointWeights);
    ops.SetWeightWin(&awb, attr.zoneWeights);
    // Set after all the values are in place, and also when the manual gains were refused.
    awb.firstCalculation = true;
    return manualResult != 0 ? ALGO_IF_MANUAL_WB_REFUSED : ALGO_IF_OK;
}

// For slots that write 16 bits where the attribute is a wider field. The value is 0 if the slot
// writes nothing.
u32 GetHalfWord(AwbContext& awb, s32 (*slot)(AwbContext*, u16*)) {
    u16 value = 0;
    slot(&awb, &value);
    return value;
}

// Reads back, slot by slot, what DrvAlgo_IF_AWB_SetAttrImpl sets.
s32 DrvAlgo_IF_AWB_GetAttr(AwbContext& awb, AlgoAwbAttr& attr) {
    const AwbFuncPtr& ops = awb.ops;
    ops.GetApiState(&awb, &attr.state);
    ops.GetApiMode(&awb, &attr.mode);
    ops.GetConvergeSpeed(&awb, &attr.convergeSpeed);
    ops.GetMwbAttr(&awb, &attr.manualGains);
    attr.advancedMode = GetHalfWord(awb, ops.GetAwbAdvMode);
    ops.GetConvergeThd(&awb, &attr.convergeIn, &attr.convergeOut);
    ops.GetGainStrength(&awb, &attr.strengthR, &attr.strengthB);
    attr.algorithm = GetHalfWord(awb, ops.GetAwbAlgMode);
    ops.GetCtLimit(&awb, &attr.limits);
    for (u32 lv = 0; lv < AWB_LV_STEPS; ++lv) {
        DrvAlgo_IF_AWB_GetCTWeight(awb, lv, attr.weightByLv[lv]);
        ops.GetPreferRRatio(&awb, lv, attr.preferR[lv]);
        ops.GetPreferBRatio(&awb, lv, attr.preferB[lv]);
    }
    // The result of the whole request is that of the white point weights; it is held while the
    // zone weights are still read.
    const s32 result = ops.GetWpWeight(&awb, attr.whitePointWeights);
    ops.GetWeightWin(&awb, attr.zoneWeights);
    return result;
}

// Between AlgoAwbAttrEx and AwbUserExtraArea, either way.
template <class From, class To>
void CopyAreas(const From& from, To& to) {
    // Going member by member needs only equal names, not an equal layout, so one template serves
    // both directions.
    to.enable = from.enable;
    for (u32 i = 0; i < AWB_USER_AREAS; ++i) {
        to.areas[i].rGain = from.areas[i].rGain;
        to.areas[i].bGain = from.areas[i].bGain;
        to.areas[i].size = from.areas[i].size;
        to.areas[i].exclude = from.areas[i].exclude;
    }
}

s32 DrvAlgo_IF_AWB_SetAttrExImpl(AwbContext& awb, const AlgoAwbAttrEx& user) {
    // Zeroed first, so that a member which CopyAreas does not know still has a defined value.
    AwbUserExtraArea areas{};
    CopyAreas(user, areas);
    return awb.ops.SetUserExtraArea(&awb, areas);
}

s32 DrvAlgo_IF_AWB_GetAttrExImpl(AwbContext& awb, AlgoAwbAttrEx& user) {
    AwbUserExtraArea areas{};
    const s32 result = awb.ops.GetUserExtraArea(&awb, &areas);
    // Copied whatever the result is; if the slot writes nothing, the caller gets zeros.
    CopyAreas(areas, user);
    return result;
}

// Writes into the context directly, without a slot. Values out of range are cut, not refused, so
// the request always succeeds.
s32 DrvAlgo_IF_AWB_SetMultiLSAttr(AwbContext& awb, const AlgoAwbMultiLight& user) {
    constexpr u8 kMaxSensitivity = 10;
    constexpr u8 kFullStrength = 100;
    // 8191 is the largest number of 13 bits; a coefficient of 9000 is stored as 8191.
    const auto to13Bits = [](u16 coefficient) { return std::min<u16>(coefficient, 8191); };
    awb::MultiLight& settings = awb.multiLight;
    settings.enable = user.enable != 0;
    // A sensitivity of 0 becomes 1, and one of 25 becomes 10.
    settings.peakRatioThreshold = std::clamp<u8>(user.sensitivity, 1, kMaxSensitivity);
    settings.ratioScale = std::min(user.strength, kFullStrength);
    std::ranges::transform(user.negativeEnd, settings.negativeEnd.begin(), to13Bits);
    std::ranges::transform(user.positiveEnd, settings.positiveEnd.begin(), to13Bits);
    // Raised last, when all the settings it concerns are stored.
    settings.recalculate = true;
    return ALGO_IF_OK;
}

// Takes a pointer, so it has to test for null itself. The values come back as they were confined,
// which may differ from what the caller once set.
s32 DrvAlgo_IF_AWB_GetMultiLSAttr(const AwbContext& awb, AlgoAwbMultiLight* user) {
    if (user == nullptr) {
        CamOsPrintf("[%s] WBMultiLSAttr is empty\n", __func__);
        return ALGO_IF_NO_DATA;
    }
    const awb::MultiLight& settings = awb.multiLight;
    user->enable = settings.enable;
    user->sensitivity = settings.peakRatioThreshold;
    user->strength = settings.ratioScale;
    std::ranges::copy(settings.negativeEnd, user->negativeEnd);
    std::ranges::copy(settings.positiveEnd, user->positiveEnd);
    return ALGO_IF_OK;
}

// Only copies what earlier calculations left in the context. The gains are those in awb.applied,
// not the target.
s32 DrvAlgo_IF_AWB_QueryInfo(const AwbContext& awb, AlgoAwbInfo& info) {
    info.stable = awb.convergence.stable;
    info.gains = awb.applied;
    info.colorTemp = awb.colorTemp;
    info.whitePointArea = awb.whitePoint.area;
    info.twoLights = awb.multiLight.secondSourcePresent;
    info.firstLight = awb.multiLight.firstPeak;
    info.secondLight = awb.multiLight.secondPeak;
    return ALGO_IF_OK;
}

// Fills the color fields of the structure and leaves its night flag, which belongs to
// auto-exposure, as it was.
s32 DrvAlgo_IF_AWB_GetDayNightInfo(const AwbContext& awb, AlgoDayNightInfo& info) {
    info.hasColor = awb.dayNight.hasColor;
    info.colorDistance = awb.dayNight.distance;
    return ALGO_IF_OK;
}

// A reference to an array keeps the length in the type, so a buffer of another size does not
// compile.
s32 DrvAlgo_IF_AWB_GetCurLightArea(AwbContext& awb, AwbLightRect (&areas)[AWB_LIGHT_AREAS]) {
    return awb.ops.GetCurLightArea(&awb, areas);
}

s32 DrvAlgo_IF_AWB_GetCTStats(AwbContext& awb, AlgoAwbColors* colors) {
    if (colors == nullptr) {
        CamOsPrintf("[%s] buffer is empty\n", __func__);
        return ALGO_IF_NO_CONTEXT;
    }
    return awb.ops.GetCTStatistics(&awb, &colors->width, &colors->height, colors->rg, colors->bg);
}

// The camera core sees to it that, during a request, the input record holds this channel's statistics or none.
s32 DrvAlgo_IF_AWB_GetHWStats(const AwbContext& awb, AlgoAwbStatistics& statistics) {
    // The record is tested before its pointer, because the second test reads through the first.
    if (awb.input == nullptr || awb.input->statistics == nullptr) {
        return ALGO_IF_NO_DATA;
    }
    // The size is that of the destination, so the input must be at least as large and have the
    // same layout.
    std::memcpy(&statistics, awb.input->statistics, sizeof statistics);
    return ALGO_IF_OK;
}

// The caller passes its own __func__, as the name here would be the same for both. The last valid
// index is AWB_LV_STEPS - 1.
bool IsLightValue(u32 lv, const char* caller) {
    VEMO_LOG_IF(lv >= AWB_LV_STEPS, "[%s] LvIndex = %02d error\n", caller, lv);
    return lv < AWB_LV_STEPS;
}

// The operations that are one slot call, by their names.
constexpr Handler DrvAlgo_IF_AWB_SetCTMwb = Forward<&Awb::SetCTMwb>;
constexpr Handler DrvAlgo_IF_AWB_GetCTMwb = Forward<&Awb::GetCTMwb>;
constexpr Handler DrvAlgo_IF_AWB_SetDayNightDetection = Forward<&Awb::SetDayNightDetectionParam>;
constexpr Handler DrvAlgo_IF_AWB_GetDayNightDetection = Forward<&Awb::GetDayNightDetectionParam>;
constexpr Handler DrvAlgo_IF_AWB_SetStabilizer = Forward<&Awb::SetStabilizer>;
constexpr Handler DrvAlgo_IF_AWB_GetStabilizer = Forward<&Awb::GetStabilizer>;
// Served under ALGO_ID_AWB_CTCaliAttr; the areas now in use have a request of their own, which is
// read-only.
constexpr Handler DrvAlgo_IF_AWB_SetGoldenLightArea = Forward<&Awb::SetGoldenLightArea>;
constexpr Handler DrvAlgo_IF_AWB_GetGoldenLightArea = Forward<&Awb::GetGoldenLightArea>;

// The first handler of a row sets and the second gets; kNotServed marks the requests that are
// read-only.
constexpr Route kRoutes[] = {
    {ALGO_ID_AWB_QueryInfo, kNotServed, Run<DrvAlgo_IF_AWB_QueryInfo>},
    {ALGO_ID_AWB_Attr, Run<DrvAlgo_IF_AWB_SetAttrImpl>, Run<DrvAlgo_IF_AWB_GetAttr>},
    {ALGO_ID_AWB_AttrEx, Run<DrvAlgo_IF_AWB_SetAttrExImpl>, Run<DrvAlgo_IF_AWB_GetAttrExImpl>},
    {ALGO_ID_AWB_MultiLSAttr, Run<DrvAlgo_IF_AWB_SetMultiLSAttr>, Run<DrvAlgo_IF_AWB_GetMultiLSAttr>},
    {ALGO_ID_AWB_CTMwbAttr, DrvAlgo_IF_AWB_SetCTMwb, DrvAlgo_IF_AWB_GetCTMwb},
    {ALGO_ID_AWB_DayNightDetection, DrvAlgo_IF_AWB_SetDayNightDetection, DrvAlgo_IF_AWB_GetDayNightDetection},
    {ALGO_ID_AWB_DayNightInfo, kNotServed, Run<DrvAlgo_IF_AWB_GetDayNightInfo>},
    {ALGO_ID_AWB_Stabilizer, DrvAlgo_IF_AWB_SetStabilizer, DrvAlgo_IF_AWB_GetStabilizer},
    {ALGO_ID_AWB_CTCaliAttr, DrvAlgo_IF_AWB_SetGoldenLightArea, DrvAlgo_IF_AWB_GetGoldenLightArea},
    {ALGO_ID_AWB_CTStats, kNotServed, Run<DrvAlgo_IF_AWB_GetCTStats>},
    {ALGO_ID_AWB_HWStats, kNotServed, Run<DrvAlgo_IF_AWB_GetHWStats>},
    {ALGO_ID_AWB_CurCTCaliAttr, kNotServed, Run<DrvAlgo_IF_AWB_GetCurLightArea>},
};

}  // namespace

// Has a use besides requests from outside: DrvAlgo_IF_AWB_SetAttrImpl calls it for each light
// value. A bad index never reaches the slot.
s32 DrvAlgo_IF_AWB_SetCTWeight(AwbContext& awb, u32 lv, const u16 weights[AWB_LIGHT_AREAS]) {
    return IsLightValue(lv, __func__) ? awb.ops.SetLvColorTempWeight(&awb, lv, weights) : ALGO_IF_BAD_INDEX;
}

s32 DrvAlgo_IF_AWB_GetCTWeight(AwbContext& awb, u32 lv, u16 weights[AWB_LIGHT_AREAS]) {
    // Tested before the index, so a call with both faults reports the missing buffer.
    if (weights == nullptr) {
        CamOsPrintf("[%s] address is empty\n", __func__);
        return ALGO_IF_NO_CONTEXT;
    }
    return IsLightValue(lv, __func__) ? awb.ops.GetLvColorTempWeight(&awb, lv, weights) : ALGO_IF_BAD_INDEX;
}

// Hands out a view of the static table, not a copy.
std::span<const Route> AwbRoutes() {
    return kRoutes;
}

}  // namespace vemo::control
