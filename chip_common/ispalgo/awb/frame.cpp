// One frame of auto-white-balance.
#include <algorithm>
#include <utility>

#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

constexpr s32 kBvPerStop = 16384;
constexpr s32 kLvAtBvZero = 50;  // LVs are in tenths
constexpr s32 kMaxLv = 200;
constexpr u32 kGainBits = 10;
constexpr u32 kStrengthBits = 7;
constexpr u32 kSamplingLuma = 300;
constexpr u32 kMaxStepCount = 20;

u32 LightValue(s32 bv) {
    // Bounding bv to 200 stops either way keeps 10 * boundedBv within 32 bits. One stop, 16384,
    // gives (163840 + 8192) / 16384 = 10, so the result is 60; anything from five stops below zero
    // down ends at 0.
    const s32 boundedBv = std::clamp(bv, -kMaxLv * kBvPerStop, kMaxLv * kBvPerStop);
    return std::clamp((10 * boundedBv + kBvPerStop / 2) / kBvPerStop + kLvAtBvZero, 0, kMaxLv);
}

void pAWB_SetBlockValidSize(AwbContext* awb) {
    const AwbInputParam& input = *awb->input;
    AwbOutputParam& output = *awb->output;
    output.size = input.size;
    output.settings = input.settings;
    output.sampling = awb->lv > awb->settings.brightSamplingLv ? input.brightSampling : input.darkSampling;
    output.darkSampling = input.darkSampling;
    // Dark frames get more steps: a luma of 100 gives 3, and a luma of 0 is divided as 1 and
    // capped at 20. Above 300 the quotient is 0 and is raised to 1.
    output.stepCount = std::clamp(kSamplingLuma / std::max(input.luma, 1u), 1u, kMaxStepCount);
}

u32 pAWB_GainStrength(u32 gain, u8 strength) {
    // A strength of 128 leaves the gain as it is, and 64 halves it: 2048 * 64 >> 7 = 1024.
    return gain * strength >> kStrengthBits;
}

void pAWB_Process(AwbContext* awb) {
    const Settings& settings = awb->settings;
    // This has to precede pAWB_GetLightSource, which moves the area weights towards the targets of
    // the white point chosen here.
    if (settings.algorithm == AWB_ALG_MULTI_LIGHT) {
        pAWB_CheckRefWhitePoint(awb);
        pAWB_MultiLS_Check(awb);
    }
    pAWB_GetLightSource(awb);
    pAWB_GetUserLight(awb);
    pAWB_CalcGain(awb);
    // The strengths go into the applied gains only. awb->current stays unscaled, so a strength
    // does not build up from frame to frame.
    pAWB_CheckGain(awb, {pAWB_GainStrength(awb->current.r, settings.rStrength),
                         pAWB_GainStrength(awb->current.b, settings.bStrength)});
    pAWB_ApplyGain(awb);
    pAWB_ShowDebugLog(awb);
}

void pAWB_ManualGain(AwbContext* awb) {
    const AwbGains& gains = awb->settings.manualGains;
    // One gain over the limit drops the whole set and leaves the output's gains unwritten. The
    // mode still changes to Hold, so the set is not tried again.
    if (std::max({gains.r, gains.gr, gains.gb, gains.b}) <= kMaxGain) {
        awb->applied = gains;
        pAWB_ApplyGain(awb);
    }
}

void pAWB_CTManualGain(AwbContext* awb) {
    RbGain gain{};
    // This fails for a temperature below that of every area, and the gains then fall back to 1x.
    if (pAWB_ColorTempToGain(awb, awb->settings.manualKelvin, &gain) != 0) {
        gain = {kUnityGain, kUnityGain};
    }
    awb->colorTemp = std::min<u32>(awb->settings.manualKelvin, UINT16_MAX);
    pAWB_CheckGain(awb, gain);
    pAWB_ApplyGain(awb);
}

// The manual modes act once, and then hold.
void StepRunMode(AwbContext* awb) {
    switch (awb->runMode) {
    case RunMode::Auto:
        // The order matters: without a run request the statistics of the last processed frame are
        // neither cleared nor gathered anew.
        if (awb->input->control && awb->input->control->run == 1 && pAWB_GetStatisticsExt(awb) == 0) {
            pAWB_Process(awb);
        }
        break;
    case RunMode::ManualGains:
        pAWB_ManualGain(awb);
        awb->runMode = RunMode::Hold;
        break;
    case RunMode::ManualColorTemp:
        pAWB_CTManualGain(awb);
        awb->runMode = RunMode::Hold;
        break;
    // This takes up a whole frame; processing starts again with the next call.
    case RunMode::ReturnToAuto:
        awb->runMode = RunMode::Auto;
        break;
    case RunMode::Hold:
        break;
    }
}

}  // namespace

// A gain below 1x would tint the highlights, so all are scaled until the smallest is 1x.
void pAWB_CheckGain(AwbContext* awb, RbGain gain) {
    const u32 smaller = std::min(gain.r, gain.b);
    // The + 1 allows for a gain of 0 but makes the scale slightly short, which the clamp mends.
    // For r = 512 the scale is 1048576 / 513 = 2044, r comes to 1022 and is raised to 1024, and
    // green becomes 2044.
    const u32 scale = smaller < kUnityGain ? kUnityGain * kUnityGain / (smaller + 1) : kUnityGain;
    const auto scaled = [=](u32 value) {
        return static_cast<u16>(std::clamp<u64>(u64{value} * scale >> kGainBits, kUnityGain, kMaxGain));
    };
    awb->applied = {scaled(gain.r), scaled(kUnityGain), scaled(kUnityGain), scaled(gain.b)};
}

void pAWB_ApplyGain(AwbContext* awb) {
    awb->output->gains = awb->applied;
    awb->output->colorTemp = awb->colorTemp;
}

}  // namespace vemo::awb

s32 DoAwb(AwbContext* awb, AwbInputParam* input, AwbOutputParam* output) {
    using namespace vemo::awb;
    awb->input = input;
    awb->output = output;
    pAWB_SetDebugParam(awb);
    awb->frame = input->frameCount;
    if (std::exchange(awb->firstRun, false)) {
        awb->firstFrame = awb->frame;
    }
    // The light value has to be known before pAWB_SetBlockValidSize, which picks the sampling by
    // it.
    awb->lv = LightValue(input->bv);
    pAWB_SetBlockValidSize(awb);
    StepRunMode(awb);
    pAWB_ShowApiParameters(awb);
    return 0;
}
