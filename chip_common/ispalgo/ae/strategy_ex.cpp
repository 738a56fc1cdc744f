// The extended strategy: the user says, by brightness, where each end of the histogram should lie. The further the
// target leaves its default, the more the image-quality engine is asked to bend the gamma back.
#include <numeric>

#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

constexpr u32 kNeutralBlend = 512;
constexpr s32 kLevelsPerBin = 2;
// Tuning takes the shares to be of this many pixels, and the counts to wrap at 16 bits.
constexpr u32 kNominalPixels = 33909;

s32 AtBv(const AeContext* ae, const InterpLut& curve) {
    return tuning::Interp_LUT(curve, ae->scene.bv);
}

u16 ShareOfBins(const AeContext* ae, s32 first, s32 end) {
    const auto bin = [&](s32 index) { return ae->scene.histogram.bins.begin() + Bound(index, 0, AE_HISTOGRAM_BINS); };
    const u16 pixels = std::accumulate(bin(first), bin(end), 0u);
    return pixels * kPerMille / kNominalPixels;
}

// The frame's luminance at which one end would be where the user wants it.
u32 ToneTarget(const AeContext* ae, const ToneCurves& curves, u32 toneLuma, u32 reachedLevel) {
    const bool byMean = ae->settings.strategyEx.toneYMode == 1;
    const u32 wanted = AtBv(ae, byMean ? curves.target : curves.thresholdY);
    return RoundedQuotient(u64{wanted} * ae->scene.luma,
                           byMean ? std::max(toneLuma, kMinLuma) : std::max(reachedLevel, 1u));
}

// The bright end caps the target and the dark end holds it up; they conflict when the cap is the lower.
u32 Arbitrate(u32 byBrightness, u32 cap, u32 floor, bool darkWins) {
    if (darkWins) {
        return floor >= byBrightness || cap < floor ? floor : std::min(byBrightness, cap);
    }
    return cap <= byBrightness || cap < floor ? cap : std::max(byBrightness, floor);
}

u16 GammaBlend(const AeContext* ae) {
    const u32 target = ae->target.current;
    const u32 byBrightness = ae->target.byBrightness;
    const u32 fullOffset = target > byBrightness ? ae->strategyEx.maxUp : ae->strategyEx.maxDown;
    if (fullOffset == 0) {
        return kNeutralBlend;
    }
    const u32 shift = RoundedQuotient(u64{AbsDiff(target, byBrightness)} * kNeutralBlend, fullOffset);
    return target > byBrightness ? kNeutralBlend + shift : kNeutralBlend - shift;
}

}  // namespace

s32 pAE_StrategyEX_GetToneY(AeContext* ae) {
    const StrategyExSettings& settings = ae->settings.strategyEx;
    StrategyExState& state = ae->strategyEx;
    const AeHistogramQuery bright = QueryLuma(ae, End::Bright, AtBv(ae, settings.bright.share));
    state.info.brightToneLuma = bright.luma;
    state.brightReachedLevel = bright.reachedLevel;
    const AeHistogramQuery dark = QueryLuma(ae, End::Dark, AtBv(ae, settings.dark.share));
    state.info.darkToneLuma = dark.luma;
    state.darkReachedLevel = dark.reachedLevel;
    return 0;
}

s32 pAE_StrategyEX_GetCntPcntx10(AeContext* ae) {
    const s32 brightThreshold = AtBv(ae, ae->settings.strategyEx.bright.thresholdY);
    const s32 darkThreshold = AtBv(ae, ae->settings.strategyEx.dark.thresholdY);
    AeStrategyExInfo& info = ae->strategyEx.info;
    info.brightShare = ShareOfBins(ae, brightThreshold / kLevelsPerBin, AE_HISTOGRAM_BINS);
    info.darkShare = ShareOfBins(ae, 0, darkThreshold / kLevelsPerBin + 1);
    VEMO_LOG_IF(Has(ae, AE_TRACE_STRATEGY_EX), "[BTThdY, BTCntPcntx10, DTThdY, DTCntPcntx10] = [%u, %u, %u, %u]\n",
                brightThreshold, info.brightShare, darkThreshold, info.darkShare);
    return 0;
}

s32 pAE_StrategyEX_GetSceneTarget(AeContext* ae) {
    const StrategyExSettings& settings = ae->settings.strategyEx;
    StrategyExState& state = ae->strategyEx;
    const u32 byBrightness = ae->target.byBrightness;
    const LumaRange range =
        RangeAround(byBrightness, AtBv(ae, settings.bright.maxOffset), AtBv(ae, settings.dark.maxOffset));
    state.info.upperLimit = range.upper;
    state.info.lowerLimit = range.lower;

    ae->ops.StrategyEX_GetToneY(ae);
    ae->ops.StrategyEX_GetCntPcntx10(ae);
    const u32 cap = ToneTarget(ae, settings.bright, state.info.brightToneLuma, state.brightReachedLevel);
    const u32 floor = ToneTarget(ae, settings.dark, state.info.darkToneLuma, state.darkReachedLevel);
    ae->target.current = range.Limit(Arbitrate(byBrightness, cap, floor, settings.darkPriority == 1));
    VEMO_LOG_IF(Has(ae, AE_TRACE_STRATEGY_EX), "[FinalTarget, BTtarget, DTtarget] = [%u, %u, %u]\n", ae->target.current,
                cap, floor);
    return 0;
}

// The ratio is published three frames late, when the exposure that it belongs to has reached the picture.
s32 pAE_StrategyEX_GetGMBlendRatio(AeContext* ae) {
    StrategyExState& state = ae->strategyEx;
    const bool enabled = ae->settings.strategyEx.enable == 1;
    if (!enabled) {
        state.info = {};
        state.brightReachedLevel = state.darkReachedLevel = 0;
    }
    auto& delay = state.gammaBlendDelay;
    state.info.gammaBlend = delay.back();
    std::shift_right(delay.begin(), delay.end(), 1);
    delay.front() = enabled ? GammaBlend(ae) : kNeutralBlend;
    VEMO_LOG_IF(Has(ae, AE_TRACE_STRATEGY_EX),
                "[GMRatio, SceneTarget, Target, MaxUp, MaxDown] = [%u, %u, %u, %u, %u]\n", delay.front(),
                ae->target.current, ae->target.byBrightness, state.maxUp, state.maxDown);
    return 0;
}

}  // namespace vemo::ae
