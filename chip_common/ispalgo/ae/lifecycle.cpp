// Creating and releasing a context.
#include "base/memory.h"
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"

namespace vemo::ae {
namespace {

// Short enough not to clip a bright scene.
constexpr u32 kFirstShutterUs = 300;
constexpr u32 kFirstShortShutterUs = 30;

// The f-number is in tenths, so this is F1.6. Only the shutter differs between the long and the
// short starting point.
AeApex IndoorApex(u32 shutterUs) {
    AePlainAndApex exposure{.fNumber = 16, .shutterUs = shutterUs, .sensitivity = 100, .lv = 100};
    AE_Plain2Apex(&exposure);
    return exposure.apex;
}

// Until the user sets one, the manual exposure is the table's longest shutter at its lowest gains.
void StartFromUserLimits(AeExposure& exposure, ManualExposure& manual, const AeApex& apex) {
    // The manual copy is what lasts: AeInit later replaces exposure.values through
    // ChooseFirstExposure.
    exposure.values = {exposure.user.maxShutterUs, exposure.user.minSensorGain, exposure.user.minIspGain};
    manual = {exposure.fNumber, exposure.values, apex};
}

// Needs the sensor limits, so AeInitParamConversion has to run first. A sensor whose shortest
// shutter is 500 us starts at 500 instead of the 300 asked for. The sensor limits hold no lowest
// ISP gain, which is why that bound comes from the user's.
void ChooseFirstExposure(AeExposure& exposure, u32 shutterUs) {
    const AeExposure::SensorLimits& sensor = exposure.sensor;
    exposure.values = {
        .shutterUs = Bound(shutterUs, sensor.minShutterUs, sensor.maxShutterUs),
        .sensorGain = Bound(kUnity, sensor.minSensorGain, sensor.maxSensorGain),
        .ispGain = Bound(kUnity, exposure.user.minIspGain, sensor.maxIspGain),
    };
}

}  // namespace

// The steps call one another through this table, so it must be filled before any of them runs;
// LayOutWindows, for one, already needs SetNthWin. A step replaced here is replaced for all
// callers that go through the table. The context is returned so that the call can be nested.
AeContext* AE_InitFuncPtr(AeContext* ae) {
    AeFuncPtr& ops = ae->ops;
    ops.CalLumY = pAE_CalLumY;
    ops.GetBV = pAE_GetBV;
    ops.GetLV = pAE_GetLV;
    ops.ProcessAE = pAE_ProcessAE;
    ops.StrategyEX_GetSceneTarget = pAE_StrategyEX_GetSceneTarget;
    ops.StrategyEX_GetToneY = pAE_StrategyEX_GetToneY;
    ops.StrategyEX_GetCntPcntx10 = pAE_StrategyEX_GetCntPcntx10;
    ops.StrategyEX_GetGMBlendRatio = pAE_StrategyEX_GetGMBlendRatio;
    ops.GetSceneTarget = pAE_GetSceneTarget;
    ops.GetSceneDynamicRange = pAE_GetSceneDynamicRange;
    ops.GetToneBalanceTarget = pAE_GetToneBalanceTarget;
    ops.GetStrategyBTDT = pAE_GetStrategyBTDT;
    ops.CalHistogram = pAE_CalHistogram;
    ops.CalSortYByPcent = pAE_CalSortYByPcent;
    ops.CalPvExpo = pAE_CalPvExpo;
    ops.CalPvExpoShort = pAE_CalPvExpoShort;
    ops.CalSmoothExpo = pAE_CalSmoothExpo;
    ops.CalIntpApex = pAE_CalIntpApex;
    ops.CalIntpApexShort = pAE_CalIntpApexShort;
    ops.CalApexTblIdx = pAE_CalApexTblIdx;
    ops.CalApexTblIdxShort = pAE_CalApexTblIdxShort;
    ops.CalApexAuto2 = pAE_CalApexAuto2;
    ops.CalApexAV2 = pAE_CalApexAV2;
    ops.CalApexSV2 = pAE_CalApexSV2;
    ops.CalApexTV = pAE_CalApexTV;
    ops.DoDeBanding = pAE_DoDeBanding;
    ops.FurtherLimitOnAperture = pAE_FurtherLimitOnAperture;
    ops.FindClosestAV = pAE_FindClosestAV;
    ops.LimitMinMax = pAE_LimitMinMax;
    ops.SetExposure = pAE_SetExposure;
    ops.GetExpTblMaxIdx = pAE_GetExpTblMaxIdx;
    ops.GetExpTblMaxIdxShort = pAE_GetExpTblMaxIdxShort;
    ops.isConverged = pAE_isConverged;
    ops.isReachBoundary = pAE_isReachBoundary;
    ops.isStable = pAE_isStable;
    ops.CheckLinearity = pAE_CheckLinearity;
    ops.CheckTimeBuffer = pAE_CheckTimeBuffer;
    ops.SetNthWin = pAE_SetNthWin;
    // These get the table last, so an entry that they set wins over one assigned above.
    InstallSettingControls(ops);
    InstallExposureControls(ops);
    return ae;
}

void AE_InitParameters(AeContext* ae, CfgDbgBuf* store) {
    // Defaults go in before the stored configuration is read, so that a value it supplies replaces
    // the default and not the other way round.
    SetUntunedDefaults(ae);
    ae->current = ae->previous = IndoorApex(8333);
    AE_GetParamFromCfg(ae, store);
    // Follows the configuration, so that any user limits it sets are the ones used here.
    StartFromUserLimits(ae->longTrack.exposure, ae->settings.manualLong, ae->current);
    StartFromUserLimits(ae->shortTrack.exposure, ae->settings.manualShort, IndoorApex(833));
    // Copied only now, so that the pending settings include the manual exposures just written.
    ae->pending = ae->settings;
    AE_InitBV(ae);
}

}  // namespace vemo::ae

// Returns null, with the output untouched, if there is no memory. Otherwise the caller owns the
// context and gives it back through AeRelease. The input is kept as a pointer, not copied, and is
// replaced on every DoAe.
AeContext* AeInit(CfgDbgBuf* store, AeSensorLimits* limits, AeInputParam* input, AeOutputParam* output) {
    using namespace vemo::ae;
    AeContext* ae = vemo::New<AeContext>().Leak();
    if (!ae) {
        return nullptr;
    }
    ae->input = input;
    AE_InitParameters(AE_InitFuncPtr(ae), store);
    AeInitParamConversion(ae, limits);
    // Reads the grid size through ae->input, so the pointer has to be stored by now.
    LayOutWindows(ae, false);
    ChooseFirstExposure(ae->longTrack.exposure, kFirstShutterUs);
    ChooseFirstExposure(ae->shortTrack.exposure, kFirstShortShutterUs);
    // Reported as changed, so that the caller sees the first exposure as a new one.
    WriteResult(ae, true, *output);
    return ae;
}

s32 AeInitParamConversion(AeContext* ae, AeSensorLimits* limits) {
    ae->longTrack.exposure.sensor = {
        .minShutterUs = limits->minShutterUs,
        .minSensorGain = limits->minSensorGain,
        .maxShutterUs = limits->maxShutterUs,
        .maxSensorGain = limits->maxSensorGain,
        .lineNs = limits->lineNs,
        .maxIspGain = limits->maxIspGain,
    };
    // Both tracks get the same highest ISP gain; the other limits are separate for the short
    // exposure.
    ae->shortTrack.exposure.sensor = {
        .minShutterUs = limits->shortMinShutterUs,
        .minSensorGain = limits->shortMinSensorGain,
        .maxShutterUs = limits->shortMaxShutterUs,
        .maxSensorGain = limits->shortMaxSensorGain,
        .lineNs = limits->shortLineNs,
        .maxIspGain = limits->maxIspGain,
    };
    return 0;
}

s32 AeRelease(AeContext* ae) {
    vemo::Delete(ae);
    return 0;
}
