// The steps of auto-exposure, by the file that holds them. Those that fill a slot of AeFuncPtr call one another through
// the context's table.
#pragma once

#include "ispalgo/ae/context.h"

namespace vemo::ae {

inline bool TakesInfraredStep(const AeContext* ae) {
    return ae->settings.rgbIr.enable && ae->rgbIr.stepDue && ae->settings.mode != AE_MODE_MANUAL;
}

// lifecycle.cpp and tuning_items.cpp
AeContext* AE_InitFuncPtr(AeContext* ae);
void AE_InitParameters(AeContext* ae, CfgDbgBuf* store);
void SetUntunedDefaults(AeContext* ae);
s32 AE_GetParamFromCfg(AeContext* ae, CfgDbgBuf* store);

// metering.cpp
bool HasUsableGrid(const AeInputParam& input);
void LayOutWindows(AeContext* ae, bool secondCoversFrame);
s32 pAE_SetNthWin(AeContext* ae, u32 window, u32 width, u32 height, u32 columnOffset, s32 rowOffset, u32 counts);
s32 pAE_CalLumY(AeContext* ae);
u32 pAE_CalSortYByPcent(AeContext* ae, u32 window, u32 fromBright, u32 perMille);
s32 pAE_GetBV(AeContext* ae);
u32 pAE_GetLV(AeContext* ae);

// histogram.cpp
enum class End { Bright, Dark };
s32 AE_FindHistInfo(AeContext* ae);
s32 AE_FindIRHistInfo(AeContext* ae);
s32 pAE_CalHistogram(AeContext* ae, AeHistogramQuery* query);
AeHistogramQuery QueryLuma(AeContext* ae, End end, u32 share, u32 excludedShare = 0);
AeHistogramQuery QueryInfrared(AeContext* ae, u32 brightestShare);

// scene_target.cpp
u32 pAE_GetSceneTarget(AeContext* ae);
s32 pAE_GetSceneDynamicRange(AeContext* ae);
s32 pAE_GetToneBalanceTarget(AeContext* ae);
u32 pAE_GetStrategyBTDT(AeContext* ae);

// strategy_ex.cpp
s32 pAE_StrategyEX_GetSceneTarget(AeContext* ae);
s32 pAE_StrategyEX_GetToneY(AeContext* ae);
s32 pAE_StrategyEX_GetCntPcntx10(AeContext* ae);
s32 pAE_StrategyEX_GetGMBlendRatio(AeContext* ae);

// convergence.cpp
u32 pAE_isConverged(AeContext* ae);
u32 pAE_isReachBoundary(AeContext* ae);
u32 pAE_isStable(AeContext* ae);
u32 pAE_CheckLinearity(AeContext* ae, const AeApex* previous, const AeApex* current, u32 previousLuma, u32 luma);
u32 pAE_CheckTimeBuffer(AeContext* ae);
s32 AE_MotionDetection(AeContext* ae);
void NoteConvergedFrame(AeContext* ae);

// smoothing.cpp
s32 pAE_CalSmoothExpo(AeContext* ae);
s32 AE_CalRGBIRTargetwithSmooth(AeContext* ae);

// exposure_table.cpp
s32 AE_ConversionExpoTbl(AeApexExpoTbl* apex, const AePlainExpoTbl* plain);
s32 pAE_SetPlainExpTbl(AeContext* ae, AePlainExpoTbl* table);
s32 pAE_SetPlainShortExpTbl(AeContext* ae, AePlainExpoTbl* table);
s32 pAE_GetPlainExpTbl(AeContext* ae, AePlainExpoTbl* table);
s32 pAE_GetPlainShortExpTbl(AeContext* ae, AePlainExpoTbl* table);
u32 pAE_GetExpTblMaxIdx(AeContext* ae);
u32 pAE_GetExpTblMaxIdxShort(AeContext* ae);
s32 pAE_CalApexTblIdx(AeContext* ae, AeTablePosition* position);
s32 pAE_CalApexTblIdxShort(AeContext* ae, AeTablePosition* position);
s32 pAE_CalIntpApex(AeContext* ae, s32 bv);
s32 pAE_CalIntpApexShort(AeContext* ae, s32 bv, u64 energy);
s32 AE_ConvertNextExpoToExpoVal(AeContext* ae, const AeApex& apex, AeExposure* exposure);
s32 AE_InitBV(AeContext* ae);

// mode_split.cpp
enum ClosestAvMode : u32 { kAvAtMost, kAvAtLeast, kAvNearest };
s32 pAE_FindClosestAV(AeContext* ae, s32 av, u32 mode, u32 count);
u32 pAE_FurtherLimitOnAperture(AeContext* ae);
s32 pAE_CalApexAuto2(AeContext* ae, u8 darkSide, u8 brightSide, AeApex* next, AeExposure* exposure);
s32 pAE_CalApexAV2(AeContext* ae, u8 darkSide, u8 brightSide, AeApex* next);
s32 pAE_CalApexSV2(AeContext* ae, u8 darkSide, u8 brightSide, AeApex* next);
s32 pAE_CalApexTV(AeContext* ae, u8 darkSide, u8 brightSide, AeApex* next);
s32 AE_CalApexSVforHDRShort(AeContext* ae, AeApex* next, AeExposure* exposure);
s32 AE_CalApexTVforHDRShort(AeContext* ae, AeApex* next);

// planning.cpp
u32 HdrRatio(const AeContext* ae);
s32 pAE_CalPvExpo(AeContext* ae);
s32 pAE_CalPvExpoShort(AeContext* ae);

// limits.cpp, anti_banding.cpp and line_step.cpp
struct Range {
    u32 min;
    u32 max;
};
Range SensorGainRange(const AeExposure& exposure);
// The tuning is read before the sensor's limits are known, and a new sensor mode changes them. Settings are reported
// through this, so that whatever is read can be set again.
AeExposureValues NearestSettable(const AeExposure& exposure, const AeExposureValues& values);
s32 pAE_LimitMinMax(AeContext* ae, AeApex* apex, AeExposure* exposure);
s32 pAE_DoDeBanding(AeContext* ae, AeApex* apex, AeExposure* exposure);
s32 pAE_SetExposure(AeContext* ae, AeApex* apex, AeExposure* exposure);
u32 AE_CalNewDGainWithIR(AeContext* ae, u32 ispGain);

// flicker_one_shot.cpp and flicker_run_time.cpp
s32 AE_FlickerFrequencyDetect(AeContext* ae);
s32 AE_FlickerFrequencyDetect_RunTimeMode(AeContext* ae);

// frame.cpp
s32 pAE_ProcessAE(AeContext* ae);
// The part of the result that is known before the first frame too.
void WriteResult(const AeContext* ae, bool changed, AeOutputParam& output);

// control_settings.cpp and control_exposure.cpp
inline constexpr u32 kMaxEvStep = 20;
void InstallSettingControls(AeFuncPtr& ops);
void InstallExposureControls(AeFuncPtr& ops);
void AE_ApplyApiParam(AeContext* ae);
s32 AE_ProcessAPI(AeContext* ae);

}  // namespace vemo::ae
