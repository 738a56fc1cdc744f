// Makes the 3DNR's motion thresholds and gains, by brightness and colour, from two tuned factors and a noise profile.
#include <algorithm>
#include <optional>

#include "base/log.h"
#include "base/math.h"
#include "ispalgo/iq/compute.h"
#include "ispalgo/iq/patches.h"
#include "ispalgo/iq/temperature.h"

namespace vemo::iq {
namespace {

// Upper limits of the two factors after the steady-scene and temperature adjustments.
constexpr s32 kMaxMdTh = 255;
constexpr s32 kMaxMdGain = 10230;

// Ratios and scales have 64 = 1x.
constexpr u32 kRatioShift = 6;

// Debug values of the noise statistics.
constexpr u16 kOverrideMotion = 0xDB01;
// The first value replaces both factors by the ones in motionOverride; this one only logs those in
// use.
constexpr u16 kPrintMotion = 0xDB02;

// What to do in a steady scene: the first words of an IqDummySet.
struct SteadyControl {
    // The scene is steady while the largest luma change is below this, so 0 never counts as
    // steady.
    s32 AEDiff_Th;
    // Both ratios have 64 = 1x.
    s32 MdTh_Ratio;
    s32 MdGain_Ratio;
    s32 Log_En;
};

// Empty when the user's set is disabled or one of the words used is -1 at either neighbouring ISO
// step.
std::optional<SteadyControl> SteadyControlOf(const IqContext& ctx) {
    constexpr u32 kWords = 4;
    const IqDummy& dummy = ctx.api.dummy;
    if (!IsEnabled(dummy)) {
        return std::nullopt;
    }
    const StepSpan span = IsoSpan(ctx, ctx.iso.step);
    std::array<s32, kWords> words;
    for (u32 i = 0; i < kWords; ++i) {
        const s32 lower = SetOf(dummy, span.lower).Dummy0[i];
        const s32 upper = SetOf(dummy, span.upper).Dummy0[i];
        // Tested before interpolating, because the cast to u8 would turn -1 into 255.
        if (lower == -1 || upper == -1) {
            return std::nullopt;
        }
        // Automatic values are cut to 0 to 255; otherwise the word is taken whole.
        words[i] = dummy.enOpType == IQ_OP_AUTO ? static_cast<u8>(span.Between(lower, upper)) : upper;
    }
    return SteadyControl{words[0], words[1], words[2], words[3]};
}

// The largest change of any AE window's luma since the last call.
s32 TrackLuma(IqContext& ctx) {
    const u8* statistics = ctx.input->aeStatistics;
    // Without statistics the change counts as 0, and the stored lumas stay for the next call.
    if (statistics == nullptr) {
        return 0;
    }
    u8 largest = 0;
    for (u32 window = 0; window < Nr3dState::kAeWindows; ++window) {
        const u8 luma = statistics[window * sizeof(IspAeBlock) + offsetof(IspAeBlock, y)];
        largest = std::max(largest, AbsDiff(luma, ctx.nr3d.lastLuma[window]));
        ctx.nr3d.lastLuma[window] = luma;
    }
    return largest;
}

void IQ_Patch_NR3D_AEAccControlMdThGain(IqContext& ctx) {
    // Runs even if the control is off. Otherwise the first comparison after switching it on would
    // be with lumas from long ago.
    const s32 change = TrackLuma(ctx);
    const std::optional<SteadyControl> control = SteadyControlOf(ctx);
    if (!control) {
        return;
    }
    u16& threshold = ctx.blocks.nr3d.current.IQ_NR3D_SW_K1;
    u16& gain = ctx.blocks.nr3d.current.IQ_NR3D_SW_K2;
    if (change < control->AEDiff_Th) {
        // A threshold of 100 with ratio 96 becomes 150; 200 would become 300 and stops at 255.
        threshold = std::clamp((threshold * control->MdTh_Ratio) >> kRatioShift, 0, kMaxMdTh);
        gain = std::clamp((gain * control->MdGain_Ratio) >> kRatioShift, 0, kMaxMdGain);
    }
    if (control->Log_En != 0) {
        CamOsPrintf("[AE Acc] AEDiff_Max = %d \n", change);
        CamOsPrintf("[API] AEDiff_Th = %d, MdTh_Ratio = %d, MdGain_Ratio = %d, LogEn = %d \n", control->AEDiff_Th,
                    control->MdTh_Ratio, control->MdGain_Ratio, 1);
        CamOsPrintf("[Final] MdTh = %d, MdGain = %d \n", threshold, gain);
    }
}

// Gives the bins without a measurement one from their neighbours.
void FillGaps(NoiseBins& bins) {
    // The ends are filled first, so that each gap between them has a value on both sides. The
    // front goes before the back, whose backward search then finds something even if all bins were
    // empty. {0, 40, 0, 0, 80} becomes {40, 40, 60, 70, 80}, as a filled bin serves as the left
    // neighbour of the next.
    constexpr u16 kWithoutAnyMeasurement = 32;
    const auto measured = [](u16 bin) { return bin != 0; };
    const auto first = std::ranges::find_if(bins, measured);
    bins.front() = first != bins.end() ? *first : kWithoutAnyMeasurement;
    bins.back() = *std::find_if(bins.rbegin(), bins.rend(), measured);
    for (auto bin = bins.begin(); bin != bins.end(); ++bin) {
        if (!measured(*bin)) {
            *bin = (bin[-1] + *std::find_if(bin, bins.end(), measured)) / 2;
        }
    }
}

NoiseBins MeansOf(std::span<const u32, ISP_NOISE_BINS> sums, std::span<const u16, ISP_NOISE_BINS> counts) {
    constexpr u16 kTooFewSamples = 16;
    NoiseBins means;
    for (u32 bin = 0; bin < means.size(); ++bin) {
        // Zero marks a gap for FillGaps. The sample test also keeps an empty bin from dividing by
        // zero, and a mean that rounds down to 0 is filled like a gap.
        means[bin] = counts[bin] > kTooFewSamples ? Saturate<u16>(sums[bin] / counts[bin]) : 0;
    }
    FillGaps(means);
    return means;
}

// Goes a quarter of the way in each frame.
void Smooth(NoiseBins& stored, std::span<const u16, ISP_NOISE_BINS> measured) {
    for (u32 bin = 0; bin < stored.size(); ++bin) {
        // The division truncates towards zero, so a difference below 4 changes nothing: from 100,
        // a measured 140 gives 110, while 103 leaves 100.
        stored[bin] += (measured[bin] - stored[bin]) / 4;
    }
}

// YUV input has been through another camera's processing, so its noise is measured instead of tuned.
bool IQ_Patch_NR3D_calc_noise_profile(IqContext& ctx) {
    Nr3dState& state = ctx.nr3d;
    for (u32 color = 0; color < ISP_NOISE_CHANNELS; ++color) {
        const IspNoiseChannel& channel = NoiseOf(ctx).channels[color];
        // A channel whose levels are all zero has no measurement. The caller then skips the motion
        // curves and the record's profile stays, though colours before this one have already been
        // smoothed into the state.
        if (std::ranges::max(channel.level) == 0) {
            return false;
        }
        Smooth(state.level[color], channel.level);
        Smooth(state.mean[color], MeansOf(channel.sumA, channel.countA));
        Smooth(state.deviation[color], MeansOf(channel.sumB, channel.countB));
    }
    Nr3dRecord& record = ctx.blocks.nr3d.current;
    // Written only once all channels have passed. These are the fields that the motion calculation
    // reads in YUV mode, since it takes the HDR ones only in HDR mode.
    record.IQ_NR3D_NOISE_MEAN_R = state.mean[0];
    record.IQ_NR3D_NOISE_MEAN_G = state.mean[1];
    record.IQ_NR3D_NOISE_MEAN_B = state.mean[2];
    record.IQ_NR3D_NOISE_DEV_R = state.deviation[0];
    record.IQ_NR3D_NOISE_DEV_G = state.deviation[1];
    record.IQ_NR3D_NOISE_DEV_B = state.deviation[2];
    return true;
}

// One colour's fields of the record.
struct MotionCurves {
    using Curve = NoiseBins Nr3dRecord::*;
    // Pointers to members, so that one loop can serve all three colours.
    Curve mean, deviation, hdrMean, hdrDeviation, threshold, gain;
};

using R = Nr3dRecord;
constexpr MotionCurves kMotionCurves[] = {
    {&R::IQ_NR3D_NOISE_MEAN_R, &R::IQ_NR3D_NOISE_DEV_R, &R::IQ_NR3D_HDR_NOISE_MEAN_R, &R::IQ_NR3D_HDR_NOISE_DEV_R,
     &R::IQ_NR3D_MOT_TH_R, &R::IQ_NR3D_MOT_GAIN_R},
    {&R::IQ_NR3D_NOISE_MEAN_G, &R::IQ_NR3D_NOISE_DEV_G, &R::IQ_NR3D_HDR_NOISE_MEAN_G, &R::IQ_NR3D_HDR_NOISE_DEV_G,
     &R::IQ_NR3D_MOT_TH_G, &R::IQ_NR3D_MOT_GAIN_G},
    {&R::IQ_NR3D_NOISE_MEAN_B, &R::IQ_NR3D_NOISE_DEV_B, &R::IQ_NR3D_HDR_NOISE_MEAN_B, &R::IQ_NR3D_HDR_NOISE_DEV_B,
     &R::IQ_NR3D_MOT_TH_B, &R::IQ_NR3D_MOT_GAIN_B},
};

// Factor (32 = 1x) x scale (64 = 1x) x noise.
u32 ScaledNoise(u32 factor, u32 scale, u32 noise) {
    // Takes out both scales, 5 bits for the factor and 6 for the scale. Factor 64 and scale 64 are
    // 2x and 1x, so noise 100 gives 200.
    constexpr u32 kShift = 11;
    return (u64{factor * scale} * noise) >> kShift;
}

void IQ_Patch_NR3D_calc_motion_th_gain(IqContext& ctx) {
    constexpr u32 kMaxThreshold = 16383;
    // The gain is the inverse of the scaled deviation: 16 gives 256. The divisor is held between 1
    // and 4096, so the gain stays within the same range and is never 0.
    constexpr u32 kGainOne = 4096;
    Nr3dRecord& record = ctx.blocks.nr3d.current;
    const IspNoiseStatistics& debug = NoiseOf(ctx);
    const bool overridden = debug.debugValue == kOverrideMotion;
    // The override holds k1 above its low byte and k2 in it: 0x2040 means 32 and 64.
    const u32 k1 = overridden ? debug.motionOverride >> 8 : record.IQ_NR3D_SW_K1;
    const u32 k2 = overridden ? static_cast<u8>(debug.motionOverride) : record.IQ_NR3D_SW_K2;
    VEMO_LOG_IF(debug.debugValue == kPrintMotion, "[%s] k1:%d, k2:%d\n", __func__, k1, k2);

    const bool hdr = ctx.input->pipeMode == IQ_PIPE_HDR;
    const StepSpan span = IsoSpan(ctx, ctx.iso.step);
    for (u32 bin = 0; bin < ISP_NOISE_BINS; ++bin) {
        // The scales are kept per ISO step and brightness bin, and are interpolated to the current
        // ISO.
        const u8 thresholdScale = span.Interpolate([&](u32 step) { return ctx.nr3d.thresholdScale[step][bin]; });
        const u8 gainScale = span.Interpolate([&](u32 step) { return ctx.nr3d.gainScale[step][bin]; });
        for (const MotionCurves& color : kMotionCurves) {
            const u32 mean = (record.*(hdr ? color.hdrMean : color.mean))[bin];
            const u32 deviation = (record.*(hdr ? color.hdrDeviation : color.deviation))[bin];
            (record.*color.threshold)[bin] = std::min(ScaledNoise(k1, thresholdScale, mean), kMaxThreshold);
            (record.*color.gain)[bin] = kGainOne / std::clamp(ScaledNoise(k2, gainScale, deviation), 1u, kGainOne);
        }
    }
}

}  // namespace

const IspNoiseStatistics& NoiseOf(const IqContext& ctx) {
    // Stands in when the frame has no noise statistics. Its zero debug value matches neither debug
    // code and its zero levels count as no measurement, so callers need no null check.
    static constexpr IspNoiseStatistics kNone{};
    return ctx.input->noise != nullptr ? *ctx.input->noise : kNone;
}

// Sets all scales to 1x. Scales of zero would give thresholds of 0 and the largest gain.
void ResetMotionScales(Nr3dState& state) {
    for (u32 step = 0; step < kIsoSteps; ++step) {
        state.thresholdScale[step].fill(1 << kRatioShift);
        state.gainScale[step].fill(1 << kRatioShift);
    }
}

void IQ_Patch_NR3D(IqContext& ctx) {
    Nr3dRecord& record = ctx.blocks.nr3d.current;
    // Only the low byte is the factor, so it is cut out before the adjustments below work on it.
    // The motion curves come last because they use the adjusted factors.
    record.IQ_NR3D_SW_K1 = static_cast<u8>(record.IQ_NR3D_SW_K1);
    IQ_Patch_NR3D_AEAccControlMdThGain(ctx);
    TempRatio(ctx, &IqTempSet::motionThresholdRatio).Strengthen(record.IQ_NR3D_SW_K1, kMaxMdTh);
    TempRatio(ctx, &IqTempSet::motionGainRatio).Strengthen(record.IQ_NR3D_SW_K2, kMaxMdGain);

    if (ctx.input->pipeMode != IQ_PIPE_YUV || IQ_Patch_NR3D_calc_noise_profile(ctx)) {
        IQ_Patch_NR3D_calc_motion_th_gain(ctx);
    }
}

void IQ_Patch_NR3D_bAEAccControlMdThGain(IqContext& ctx) {
    // With the control on, the result depends on the change in luma too, so the block is computed
    // anew.
    if (SteadyControlOf(ctx)) {
        Compute(ctx, ENU_NR3D);
    }
}

}  // namespace vemo::iq
