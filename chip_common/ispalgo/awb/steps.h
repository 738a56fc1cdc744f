// The steps of auto-white-balance, by the file that holds them.
#pragma once

#include "ispalgo/awb/context.h"

namespace vemo::awb {

inline bool UsesUserAreas(const AwbContext* awb) {
    return awb->settings.advancedMode == 1 && awb->settings.userAreas.enable;
}

// -1, 0 or 1.
constexpr s32 Compare(s64 a, s64 b) {
    return (a > b) - (a < b);
}

// statistics.cpp. The first gives -1 for a frame without any statistics.
s32 pAWB_GetStatisticsExt(AwbContext* awb);
s32 pAWB_GetCTStatistics(AwbContext* awb, u16* width, u16* height, u16* rg, u16* bg);

// light_sources.cpp
u32 pAWB_GetWeight(const LvRow& row, u32 lv);
void pAWB_CheckRefWhitePoint(AwbContext* awb);
void pAWB_GetLightSource(AwbContext* awb);
void pAWB_GetUserLight(AwbContext* awb);
u16 pAWB_CalcColorTempByWeight(const AwbContext* awb);
s32 pAWB_ColorTempToGain(const AwbContext* awb, u32 kelvin, RbGain* gain);
// The effective weight of the strongest light source, the second or the third; 0 if there is none.
u32 WeightOfSource(const AwbContext* awb, u32 rank);

// target_gains.cpp
RbGain pAWB_GetLightGain_GrayWorld(AwbContext* awb);
RbGain LightSourceTarget(AwbContext* awb);

// convergence.cpp
u32 pAWB_GetBlendValue(u32 a, u32 aPercent, u32 b, u32 bPercent);
void pAWB_CalcGain(AwbContext* awb);

// multi_light.cpp
void pAWB_MultiLS_Check(AwbContext* awb);

// frame.cpp
void pAWB_CheckGain(AwbContext* awb, RbGain gain);
void pAWB_ApplyGain(AwbContext* awb);

// debug.cpp
void pAWB_SetDebugParam(AwbContext* awb);
void pAWB_ShowApiParameters(const AwbContext* awb);
void pAWB_ShowDebugLog(const AwbContext* awb);

// control.cpp
void pAWB_InitFuncPtr(AwbContext* awb);

}  // namespace vemo::awb
