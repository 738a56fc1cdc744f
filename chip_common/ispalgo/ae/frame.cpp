// One frame of auto-exposure.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

using tuning::Interp_LUT;

// Runs one exposure step per frame: DoAe stores the input, has the scene measured, moves the run
// state on and fills the output. While running, that step reaches pAE_ProcessAE through the ops
// table; it updates the target and, unless the frame has to wait or has converged, plans the long
// exposure and then the short one. All steps share the AeContext and their order matters, since
// planning reads the luminance and brightness that MeasureScene has just stored.
constexpr u32 kLowestScaledFrameRate = 3000;
constexpr s32 kLvAtBvZero = 50;  // tenths

// How much of a new scene target is taken over at once, by how badly the luminance followed the last change.
constexpr InterpLut kTargetBlend{4, {1024, 1024, 1024, 1024}, {0, 1024, 2048, 4096}};

// The target in percent, by EV compensation. Upward it flattens, to stay clear of clipping.
constexpr InterpLut kEvPercent{
    13,
    {1, 3, 6, 12, 25, 50, 100, 135, 160, 200, 232, 265, 300},
    {-6 * kStop, -5 * kStop, -4 * kStop, -3 * kStop, -2 * kStop, -kStop, 0, kStop, 2 * kStop, 3 * kStop, 4 * kStop,
     5 * kStop, 6 * kStop},
};

void TakeApplied(AeExposure& exposure, const AeExposureValues& values, u16 fNumber) {
    exposure.values = exposure.previous = values;
    exposure.fNumber = fNumber;
    exposure.energy = EnergyOf(values, std::max<u32>(fNumber, kMinFNumber));
}

void TakeInput(AeContext* ae, const AeInputParam* input) {
    ae->input = input;
    // Block bounds depend on the grid size, so they are cut again on each frame whose grid is not
    // full size, and once more on the first full-size frame after it, when windowsFitFullGrid is
    // still false. LayOutWindows reads the grid through ae->input, which must therefore be set
    // first.
    if (input->gridWidth != kMaxGridSide || input->gridHeight != kMaxGridSide || !ae->scene.windowsFitFullGrid) {
        LayOutWindows(ae, ae->settings.rgbIr.enable);
    }
    TakeApplied(ae->longTrack.exposure, input->longExposure, input->fNumber);
    TakeApplied(ae->shortTrack.exposure, input->shortExposure, input->fNumber);
    // Rates below 3000 are taken as whole frames per second and brought to thousandths: 30 becomes
    // 30000, while 29970 stays as it is.
    ae->frameRate = input->frameRate < kLowestScaledFrameRate ? input->frameRate * 1000 : input->frameRate;
    ae->controlMask = input->control ? input->control->mask : 0;
}

void DetectFlicker(AeContext* ae, const char* caller) {
    if (ae->settings.flickerEx.enable) {
        AE_FlickerFrequencyDetect_RunTimeMode(ae);
        return;
    }
    // The request is sticky: automatic mode raises it and nothing here lowers it, so a request
    // made elsewhere is served in other modes too.
    ae->oneShotFlicker.requested |= ae->settings.flickerMode == AE_FLICKER_AUTO;
    if (ae->oneShotFlicker.requested) {
        CamOsPrintf("[%s] Frame Counts = %6d, FPS - (Current,Deband) = (%6d,%6d)\n", caller, ae->frameCount,
                    ae->frameRate, 0);
        AE_FlickerFrequencyDetect(ae);
    }
    ae->runTimeFlicker.active = false;
    ae->runTimeFlicker.score = RunTimeFlicker::kIdleScore;
}

void MeasureScene(AeContext* ae) {
    Scene& scene = ae->scene;
    ae->ops.CalLumY(ae);
    scene.bv = ae->ops.GetBV(ae);
    // One stop of bv is ten tenths of lv: a bv of 2 * kStop gives 20 + 50 = 70, which is LV 7.0.
    scene.lv = (10 * scene.bv + kStop / 2) / kStop + kLvAtBvZero;
    ae->target.byBrightness = Interp_LUT(ae->target.curve, scene.bv);
    ae->convergence.stable = ae->ops.isStable(ae);
    AE_MotionDetection(ae);
}

// Takes the exposure that the sensor started with as the current one.
void Start(AeContext* ae) {
    AE_InitBV(ae);
    ae->convergence.stable = ae->convergence.atBoundary = false;
    ae->ops.SetExposure(ae, &ae->current, &ae->longTrack.exposure);
}

// The first frame after a start or a resume only gets the state to running; ProcessAE is called
// from the next frame on. Other states leave the exposure alone, but the frame still counts.
void StepRunState(AeContext* ae) {
    switch (ae->runState) {
    case AE_STATE_START:
        Start(ae);
        ae->runState = AE_STATE_RUNNING;
        break;
    case AE_STATE_RESUMED:
        ae->runState = AE_STATE_RUNNING;
        break;
    case AE_STATE_RUNNING:
        if (ae->input->control && ae->input->control->run == 1) {
            ae->ops.ProcessAE(ae);
        }
        break;
    default:
        break;
    }
    ++ae->frameCount;
}

void UpdateTarget(AeContext* ae) {
    Targets& target = ae->target;
    if (ae->settings.strategyEx.enable == 1) {
        ae->ops.StrategyEX_GetSceneTarget(ae);
    } else {
        // Every weight in kTargetBlend is 1024, so nonLinearity makes no difference to the blend
        // until that table is tuned.
        const u32 weight = Interp_LUT(kTargetBlend, ae->convergence.nonLinearity);
        target.current = Blend(target.current, ae->ops.GetSceneTarget(ae), weight);
    }
    ae->ops.StrategyEX_GetGMBlendRatio(ae);

    target.compensated = target.current;
    if (ae->settings.evValue != 0) {
        // evValue / evStep is the compensation in stops. With evValue 2 and evStep 2 it is one
        // stop, which the table turns into 135 percent, so a target of 400 becomes (400 * 135 +
        // 50) / 100 = 540. The product is taken in 64 bits so that it cannot overflow.
        const s32 stops = Saturate<s32>(DivS64(s64{ae->settings.evValue} * kStop, ae->settings.evStep));
        target.evPercent = Interp_LUT(kEvPercent, stops);
        target.compensated = (target.current * target.evPercent + 50) / 100;
    }
}

void PlanShortExposure(AeContext* ae) {
    ExposureTrack& track = ae->shortTrack;
    ae->ops.CalPvExpoShort(ae);
    // With a shared gain the short exposure may differ in shutter only, so the plan from
    // CalPvExpoShort is replaced by the long one, its shutter divided by the ratio: at 4 * kUnity,
    // 8000 us becomes 2000 us. The long exposure must be final by now.
    if (ae->input->hdrKind == AE_HDR_SHARED_GAIN && ae->settings.mode != AE_MODE_MANUAL) {
        AeExposureValues& values = track.exposure.values;
        values = ae->longTrack.exposure.values;
        values.shutterUs = Quotient(u64{values.shutterUs} * kUnity, HdrRatio(ae));
    }
    ae->ops.SetExposure(ae, &track.next, &track.exposure);
}

void TraceResult(const AeContext* ae, const AeOutputParam& output) {
    const auto traceExposure = [](const AeExposure& exposure) {
        CamOsPrintf("         IspGain : %6u, SensorGain : %6u, Shutter  : %6u us, Step      : %6u ns\n",
                    exposure.values.ispGain, exposure.values.sensorGain, exposure.values.shutterUs,
                    exposure.sensor.lineNs);
    };
    CamOsPrintf("DoAE --> Change  : %6u,    CurYx10 : %6u, CurY1x10 : %6u   , Targetx10 : %6u, u4BVx16384 : %6d\n",
                output.changed, output.luma, output.secondLuma, output.targetLuma, output.bv);
    traceExposure(ae->longTrack.exposure);
    if (ae->input->hdrKind != AE_HDR_NONE) {
        traceExposure(ae->shortTrack.exposure);
    }
    CamOsPrintf("\n");
}

}  // namespace

s32 pAE_ProcessAE(AeContext* ae) {
    // Must come before UpdateTarget, which picks its blend weight by this value.
    ae->convergence.nonLinearity =
        ae->ops.CheckLinearity(ae, &ae->previous, &ae->current, ae->input->previousLuma, ae->scene.luma);
    UpdateTarget(ae);
    if (ae->ops.CheckTimeBuffer(ae) != 1) {
        ++ae->timeBuffer.waited;
        return 0;
    }
    if (ae->ops.isConverged(ae) && !ae->updateRequested) {
        NoteConvergedFrame(ae);
        return 0;
    }

    ExposureTrack& track = ae->longTrack;
    const AeExposureValues& values = track.exposure.values;
    AeApex& current = ae->current;
    AE_TRACE_PLAN(ae, "[%20s][%4d]  Cur : TV/SSV/DSV/AV/BV = %6d/%6d/%6d/%6d/%7d, ST/SG/DG/AV = %6d/%6d/%6d/%3d\n",
                  current.tv, current.ssv, current.dsv, current.av, current.bv, values.shutterUs, values.sensorGain,
                  values.ispGain, track.exposure.fNumber);
    ae->ops.CalPvExpo(ae);
    ae->ops.SetExposure(ae, &track.next, &track.exposure);
    if (ae->input->hdrKind != AE_HDR_NONE) {
        PlanShortExposure(ae);
    }
    // Taken over only after SetExposure, which corrects `next` for the shutter and gains that can
    // really be set. The next frame's brightness is computed from it.
    current = track.next;
    ae->convergence.settled = false;
    AE_TRACE_PLAN(ae,
                  "[%20s][%4d] Next : TV / SSV / DSV / AV / BV = %6d / %6d / %6d / %6d / %8d\n"
                  "%35s ST /  SG /  DG / AV      = %6d / %6d / %6d / %6d\n\n",
                  current.tv, current.ssv, current.dsv, current.av, current.bv, "", values.shutterUs, values.sensorGain,
                  values.ispGain, track.exposure.fNumber);
    return 0;
}

// Fills the fields that are already known when a context is created, because AeInit calls this
// too; DoAe adds the others itself. The target reported is the one before EV compensation.
void WriteResult(const AeContext* ae, bool changed, AeOutputParam& output) {
    const Scene& scene = ae->scene;
    output.changed = changed;
    output.longExposure = ae->longTrack.exposure.values;
    output.shortExposure = ae->shortTrack.exposure.values;
    output.bv = scene.bv;
    output.luma = scene.luma;
    output.meanLuma = scene.windows[0].meanLuma;
    output.targetLuma = ae->target.current;
    output.stable = ae->convergence.stable;
    output.topLevel = scene.histogram.topLevel;
    output.hdrPointCount = ae->hdrRatio.count;
    std::ranges::copy(ae->hdrRatio.x, output.hdrPointGains);
}

}  // namespace vemo::ae

s32 DoAe(AeContext* ae, AeInputParam* input, AeOutputParam* output) {
    using namespace vemo::ae;
    TakeInput(ae, input);
    AE_ProcessAPI(ae);

    // After a frame that cannot be measured, a request for an update stays open.
    bool changed = false;
    if (HasUsableGrid(*input)) {
        DetectFlicker(ae, __func__);
        MeasureScene(ae);
        StepRunState(ae);
        // Asked again after planning, so it judges the state that this frame leaves behind. The
        // request is cleared only afterwards, because both pAE_ProcessAE and this line have to see
        // it.
        changed = !ae->ops.isConverged(ae) || ae->updateRequested;
        ae->updateRequested = false;
    }
    // Without HDR the short exposure mirrors the long one, and WriteResult must find it that way.
    if (input->hdrKind == AE_HDR_NONE) {
        ae->shortTrack.exposure.values = ae->longTrack.exposure.values;
    }

    WriteResult(ae, changed, *output);
    output->secondLuma = ae->scene.windows[1].weightedLuma;
    output->secondMeanLuma = ae->scene.windows[1].meanLuma;
    output->atBoundary = ae->convergence.atBoundary;
    output->frameRateRequest = 0;
    output->fNumber = ae->longTrack.exposure.fNumber;
    output->gammaBlendPlus1 = ae->strategyEx.info.gammaBlend + 1;
    if (Has(ae, AE_TRACE_RESULT)) {
        TraceResult(ae, *output);
    }
    return 0;
}
