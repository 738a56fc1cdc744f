// The requests that say how AE should judge a scene. Most write the pending settings.
#include <cstring>

#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

using tuning::IsValidPointCount;

constexpr u32 kMaxConvergeThreshold = 255;
constexpr u16 kMaxCellDifference = 20;
constexpr u8 kMaxFlickerCycles = 10;

constexpr const char* kWeightNames[] = {"AVERAGE", "CENTER", "SPOT", "UNKNOW"};
constexpr const char* kFlickerModeNames[] = {"AUTO", "DISABLE", "MANUAL", "UNKNOW"};

Settings& Change(AeContext* ae) {
    ae->hasPending = true;
    return ae->pending;
}

// For a change that needs a new exposure even while the luminance is right.
Settings& ChangeAndReplan(AeContext* ae) {
    ae->updateRequested = true;
    return Change(ae);
}

s32 pAE_SetEVComp(AeContext* ae, s32 value, u32 step) {
    Settings& pending = Change(ae);
    pending.evValue = value;
    pending.evStep = Bound(step, 1, kMaxEvStep);
    return 0;
}

s32 pAE_GetEVComp(AeContext* ae, s32* value, u32* step) {
    *value = ae->pending.evValue;
    *step = ae->pending.evStep;
    return 0;
}

s32 pAE_SetExpMode(AeContext* ae, u32 mode) {
    ChangeAndReplan(ae).mode = mode;
    AE_TRACE_REQUEST(ae, "[%24s] mode:%d\n", mode);
    return 0;
}

s32 pAE_GetExpMode(AeContext* ae, u32* mode) {
    *mode = ae->pending.mode;
    AE_TRACE_REQUEST(ae, "[%24s] mode:%d\n", ae->settings.mode);
    return 0;
}

s32 pAE_SetTarget(AeContext* ae, const InterpLut* target) {
    if (!target) {
        CamOsPrintf("[%s] Null!!\n", __func__);
        return -1;
    }
    if (!IsValidPointCount(target->count)) {
        return -1;
    }
    ae->target.curve = *target;
    ae->updateRequested = true;
    AE_TRACE_REQUEST(ae, "[%24s] Num:%d, target[0]:%d, target[Num-1]:%d\n", target->count, target->y[0],
                     target->y[target->count - 1]);
    return 0;
}

s32 pAE_GetTarget(AeContext* ae, InterpLut* target) {
    if (!target) {
        CamOsPrintf("[%s] Null!!\n", __func__);
        return -1;
    }
    *target = ae->target.curve;
    return 0;
}

s32 pAE_SetConvergeThd(AeContext* ae, u32 in, u32 out) {
    Settings& pending = Change(ae);
    pending.convergeIn = Bound(in, 1, kMaxConvergeThreshold);
    pending.convergeOut = Bound(out, 1, kMaxConvergeThreshold);
    AE_TRACE_REQUEST(ae, "[%24s] ae conv In/Out thd: %u,%u\n", pending.convergeIn, pending.convergeOut);
    return 0;
}

s32 pAE_GetConvergeThd(AeContext* ae, u32* in, u32* out) {
    *in = ae->settings.convergeIn;
    *out = ae->settings.convergeOut;
    AE_TRACE_REQUEST(ae, "[%24s] In/Out: %u/%u\n", *in, *out);
    return 0;
}

s32 pAE_SetConvergeSpeed(AeContext* ae, const u32 luma[AE_SPEED_POINTS], const u32 speed[AE_SPEED_POINTS]) {
    if (luma[AE_SPEED_POINTS - 1] == 0 || speed[0] == 0 || speed[AE_SPEED_POINTS - 1] == 0) {
        CamOsPrintf("[%s] Ratio should no be zero!!\n", __func__);
        return -1;
    }
    if (*std::max_element(speed, speed + AE_SPEED_POINTS) > kUnity) {
        CamOsPrintf("[%s] Ratio should <= 1024!!\n", __func__);
        return -1;
    }
    InterpLut& curve = Change(ae).speed;
    curve.count = AE_SPEED_POINTS;
    std::copy_n(luma, AE_SPEED_POINTS, curve.x);
    std::copy_n(speed, AE_SPEED_POINTS, curve.y);
    AE_TRACE_REQUEST(ae, "[%24s] X:%u/%u/%u/%u, Y:%u/%u/%u/%u\n", luma[0], luma[1], luma[2], luma[3], speed[0],
                     speed[1], speed[2], speed[3]);
    return 0;
}

s32 pAE_GetConvergeSpeed(AeContext* ae, u32 luma[AE_SPEED_POINTS], u32 speed[AE_SPEED_POINTS]) {
    std::copy_n(ae->pending.speed.x, AE_SPEED_POINTS, luma);
    std::copy_n(ae->pending.speed.y, AE_SPEED_POINTS, speed);
    return 0;
}

s32 pAE_SetAEWinWgtType(AeContext* ae, u32 type) {
    Change(ae).weightType = std::min<u32>(type, AE_WEIGHT_SPOT);
    AE_TRACE_REQUEST(ae, "[%24s] Type : %7s\n", kWeightNames[std::min<u32>(type, AE_WEIGHT_SPOT + 1)]);
    return 0;
}

s32 pAE_GetAEWinWgtType(AeContext* ae, u32* type) {
    *type = ae->pending.weightType;
    return 0;
}

s32 pAE_SetAEWinWgtTbl(AeContext* ae, const u8* average, const u8* center, const u8* spot) {
    const u8* tables[AE_WEIGHT_TYPES] = {average, center, spot};
    for (u32 type = 0; type < AE_WEIGHT_TYPES; ++type) {
        std::memcpy(Change(ae).weights[type], tables[type], AE_WEIGHT_TABLE_BYTES);
    }
    return 0;
}

s32 pAE_GetAEWinWgtTbl(AeContext* ae, u8* average, u8* center, u8* spot) {
    u8* tables[AE_WEIGHT_TYPES] = {average, center, spot};
    for (u32 type = 0; type < AE_WEIGHT_TYPES; ++type) {
        if (tables[type]) {
            std::memcpy(tables[type], ae->settings.weights[type], AE_WEIGHT_TABLE_BYTES);
        }
    }
    AE_TRACE_REQUEST(ae, "[%24s] \n");
    return 0;
}

s32 pAE_SetFlicker(AeContext* ae, u32 frequency) {
    Change(ae).flickerFrequency = frequency == AE_FLICKER_50HZ ? AE_FLICKER_50HZ : AE_FLICKER_60HZ;
    AE_TRACE_REQUEST(ae, "[%24s] BS : %s\n", frequency == AE_FLICKER_50HZ ? "50Hz" : "60Hz");
    return 0;
}

s32 pAE_GetFlicker(AeContext* ae, u32* frequency) {
    *frequency = ae->pending.flickerFrequency;
    return 0;
}

s32 pAE_SetFlickerMode(AeContext* ae, u32 mode) {
    Change(ae).flickerMode = std::min<u32>(mode, AE_FLICKER_MANUAL);
    AE_TRACE_REQUEST(ae, "[%24s] mode : %7s\n", kFlickerModeNames[std::min<u32>(mode, AE_FLICKER_MANUAL + 1)]);
    return 0;
}

s32 pAE_GetFlickerMode(AeContext* ae, u32* mode) {
    *mode = ae->pending.flickerMode;
    return 0;
}

s32 pAE_SetFlickerModeEX(AeContext* ae, const AeFlickerExParam* param) {
    AeFlickerExParam& kept = Change(ae).flickerEx;
    kept = {
        .enable = param->enable != 0,
        .scoreOnly = param->scoreOnly != 0,
        .amplitudeSensitivity = Bound(param->amplitudeSensitivity, 1, 100),
        .scoreThreshold = Bound(param->scoreThreshold, 1, 100),
        .refreshCycles = Bound(param->refreshCycles, 1, kMaxFlickerCycles),
        .validTimes = Bound(param->validTimes, 1, kMaxFlickerCycles),
        .assumes50Hz = param->assumes50Hz != 0,
    };
    AE_TRACE_REQUEST(ae,
                     "[%24s] Auto = %5s, OpType = %6s, AmpSensitivity = %3u, ScoreThd = %3u, RefreshCycles = %4u, "
                     "ValidTimes = %3u, Flicker Mode = %s\n",
                     kept.enable ? "TRUE" : "FALSE", kept.scoreOnly ? "MANUAL" : "AUTO", kept.amplitudeSensitivity,
                     kept.scoreThreshold, kept.refreshCycles, kept.validTimes, kept.assumes50Hz ? "50HZ" : "60HZ");
    return 0;
}

s32 pAE_GetFlickerModeEX(AeContext* ae, AeFlickerExParam* param) {
    *param = ae->pending.flickerEx;
    return 0;
}

s32 pAE_SetAEStrategy(AeContext* ae, const AeStrategyParam* param) {
    const InterpLut& upper = param->upperOffset;
    const InterpLut& lower = param->lowerOffset;
    if (!IsValidPointCount(upper.count) || !IsValidPointCount(lower.count)) {
        CamOsPrintf("[%s] At least one value for Upper/Lower bound\n", __func__);
        return -1;
    }
    Change(ae).strategy = *param;
    AE_TRACE_REQUEST(ae, "[%24s] %d/%u/%hu/%hu upper[0]:%d/%d, lower[0]:%d/%d\n", param->strategy, param->weighting,
                     upper.count, lower.count, upper.x[0], upper.y[0], lower.x[0], lower.y[0]);
    return 0;
}

s32 pAE_GetAEStrategy(AeContext* ae, AeStrategyParam* param) {
    *param = ae->settings.strategy;
    const s32* up = param->upperOffset.y;
    const s32* down = param->lowerOffset.y;
    AE_TRACE_REQUEST(ae, "[%24s] Stgy:%d, Weight:%u, Up Y:%d,%d,%d,%d, Down Y:%d,%d,%d,%d\n", param->strategy,
                     param->weighting, up[0], up[1], up[2], up[3], down[0], down[1], down[2], down[3]);
    return 0;
}

// The user gives four curves over one set of points; AE keeps each as a table of its own.
struct ToneCurveField {
    s32 (AeToneCurves::*outputs)[INTERP_LUT_POINTS];
    InterpLut ToneCurves::*table;
};

constexpr ToneCurveField kToneCurveFields[] = {
    {&AeToneCurves::thresholdY, &ToneCurves::thresholdY},
    {&AeToneCurves::share, &ToneCurves::share},
    {&AeToneCurves::target, &ToneCurves::target},
    {&AeToneCurves::maxOffset, &ToneCurves::maxOffset},
};

// Gives the largest offset.
u16 ImportCurves(const AeToneCurves& user, ToneCurves& kept) {
    for (const auto& [outputs, table] : kToneCurveFields) {
        (kept.*table).count = user.count;
        std::ranges::copy(user.bv, (kept.*table).x);
        std::ranges::copy(user.*outputs, (kept.*table).y);
    }
    return Saturate<u16>(*std::max_element(user.maxOffset, user.maxOffset + user.count));
}

void ExportCurves(const ToneCurves& kept, AeToneCurves& user) {
    user.count = kept.share.count;
    std::ranges::copy(kept.share.x, user.bv);
    for (const auto& [outputs, table] : kToneCurveFields) {
        std::ranges::copy((kept.*table).y, user.*outputs);
    }
}

s32 pAE_SetAEStrategyEX(AeContext* ae, const AeStrategyExParam* param) {
    if (!IsValidPointCount(param->bright.count) || !IsValidPointCount(param->dark.count)) {
        return -1;
    }
    StrategyExSettings& kept = Change(ae).strategyEx;
    kept.enable = param->enable;
    kept.toneYMode = param->toneYMode;
    kept.darkPriority = param->darkPriority;
    ae->strategyEx.maxDown = ImportCurves(param->bright, kept.bright);
    ae->strategyEx.maxUp = ImportCurves(param->dark, kept.dark);
    return 0;
}

s32 pAE_GetAEStrategyEX(AeContext* ae, AeStrategyExParam* param) {
    const StrategyExSettings& kept = ae->pending.strategyEx;
    param->enable = kept.enable;
    param->toneYMode = kept.toneYMode;
    param->darkPriority = kept.darkPriority;
    ExportCurves(kept.bright, param->bright);
    ExportCurves(kept.dark, param->dark);
    return 0;
}

s32 pAE_SetRGBIRAE(AeContext* ae, const AeRgbIrParam* param) {
    Change(ae).rgbIr = *param;
    AE_TRACE_REQUEST(ae, "[%24s] enable:%d, MaxYWithIR:%u, MinISPGainCompRatio:%u\n", param->enable,
                     param->maxLumaWithIr, param->minFeedbackRatio);
    return 0;
}

s32 pAE_GetRGBIRAE(AeContext* ae, AeRgbIrParam* param) {
    *param = ae->settings.rgbIr;
    AE_TRACE_REQUEST(ae, "[%24s] Enable:%d, IR_Total_Max_Limit:%hu, MinISPGainCompRatio:%hu\n", param->enable,
                     param->maxLumaWithIr, param->minFeedbackRatio);
    return 0;
}

s32 pAE_SetAeHdrRatio(AeContext* ae, const InterpLut* ratio) {
    if (!IsValidPointCount(ratio->count) || *std::min_element(ratio->y, ratio->y + ratio->count) <= 0) {
        return -1;
    }
    ae->hdrRatio = *ratio;
    return 0;
}

s32 pAE_GetAeHdrRatio(AeContext* ae, InterpLut* ratio) {
    *ratio = ae->hdrRatio;
    return 0;
}

s32 pAE_SetStabilizerParam(AeContext* ae, const AeStabilizerParam* param) {
    ChangeAndReplan(ae).stabilizer = {param->enable != 0, std::min(param->cellDifference, kMaxCellDifference),
                                      std::min<u16>(param->changedPercent, 100)};
    return 0;
}

s32 pAE_GetStabilizerParam(AeContext* ae, AeStabilizerParam* param) {
    *param = ae->pending.stabilizer;
    return 0;
}

s32 pAE_SetDayNightDetectionParam(AeContext* ae, const AeDayNightParam* param) {
    ChangeAndReplan(ae).dayNight = *param;
    return 0;
}

s32 pAE_GetDayNightDetectionParam(AeContext* ae, AeDayNightParam* param) {
    *param = ae->pending.dayNight;
    return 0;
}

}  // namespace

void InstallSettingControls(AeFuncPtr& ops) {
    ops.SetEVComp = pAE_SetEVComp;
    ops.GetEVComp = pAE_GetEVComp;
    ops.SetExpMode = pAE_SetExpMode;
    ops.GetExpMode = pAE_GetExpMode;
    ops.SetTarget = pAE_SetTarget;
    ops.GetTarget = pAE_GetTarget;
    ops.SetConvergeThd = pAE_SetConvergeThd;
    ops.GetConvergeThd = pAE_GetConvergeThd;
    ops.SetConvergeSpeed = pAE_SetConvergeSpeed;
    ops.GetConvergeSpeed = pAE_GetConvergeSpeed;
    ops.SetAEWinWgtType = pAE_SetAEWinWgtType;
    ops.GetAEWinWgtType = pAE_GetAEWinWgtType;
    ops.SetAEWinWgtTbl = pAE_SetAEWinWgtTbl;
    ops.GetAEWinWgtTbl = pAE_GetAEWinWgtTbl;
    ops.SetFlicker = pAE_SetFlicker;
    ops.GetFlicker = pAE_GetFlicker;
    ops.SetFlickerMode = pAE_SetFlickerMode;
    ops.GetFlickerMode = pAE_GetFlickerMode;
    ops.SetFlickerModeEX = pAE_SetFlickerModeEX;
    ops.GetFlickerModeEX = pAE_GetFlickerModeEX;
    ops.SetAEStrategy = pAE_SetAEStrategy;
    ops.GetAEStrategy = pAE_GetAEStrategy;
    ops.SetAEStrategyEX = pAE_SetAEStrategyEX;
    ops.GetAEStrategyEX = pAE_GetAEStrategyEX;
    ops.SetRGBIRAE = pAE_SetRGBIRAE;
    ops.GetRGBIRAE = pAE_GetRGBIRAE;
    ops.SetAeHdrRatio = pAE_SetAeHdrRatio;
    ops.GetAeHdrRatio = pAE_GetAeHdrRatio;
    ops.SetStabilizerParam = pAE_SetStabilizerParam;
    ops.GetStabilizerParam = pAE_GetStabilizerParam;
    ops.SetDayNightDetectionParam = pAE_SetDayNightDetectionParam;
    ops.GetDayNightDetectionParam = pAE_GetDayNightDetectionParam;
}

void AE_ApplyApiParam(AeContext* ae) {
    Settings& settings = ae->settings;
    settings = ae->pending;
    ae->hasPending = false;
    ae->updateRequested = true;

    if (settings.flickerEx.enable) {
        settings.flickerMode = AE_FLICKER_MANUAL;
        settings.flickerFrequency = settings.flickerEx.assumes50Hz ? AE_FLICKER_50HZ : AE_FLICKER_60HZ;
        ae->runTimeFlicker.referenceValid = false;
        ae->runTimeFlicker.framesPerSecond = 0;
        // A one-shot detection under way would never end, and it holds the exposure still.
        ae->oneShotFlicker = {};
    }
    ae->rgbIr.stepDue = settings.rgbIr.enable;
    if (settings.rgbIr.enable) {
        ae->rgbIr.stepCount = 0;
    }
    if (settings.stabilizer.enable) {
        ae->stabilizer.changedCells = 0;
        ae->stabilizer.verdict = Stabilizer::Verdict::LeftBand;
    }
}

s32 AE_ProcessAPI(AeContext* ae) {
    if (ae->hasPending) {
        AE_ApplyApiParam(ae);
    }
    return 0;
}

}  // namespace vemo::ae
