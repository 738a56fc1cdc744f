// The tone strategies, which move the default target so that the bright or the dark parts of a scene land well.
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

using tuning::Interp;
using tuning::Interp_LUT;

// Where full sensitivity takes a tuned share, and full strength a tuned dark or mid target.
constexpr s32 kSensitiveBrightShare = 10;
constexpr s32 kSensitiveDarkShare = 900;
constexpr s32 kStrongDarkLuma = 40;

// However dark the shadows, the brighter half of the picture is not taken above this.
constexpr InterpLut kCeilingShare{3, {500, 500, 500}, {-2 * kStop, 4 * kStop, 7 * kStop}};
constexpr InterpLut kCeilingLuma{3, {1440, 1500, 1550}, {-2 * kStop, 4 * kStop, 8 * kStop}};
constexpr LumaRange kCeilingRange{100, 2000};

u32 Towards(s32 tuned, s32 extreme, u32 amount) {
    return Interp(0, kUnity, tuned, extreme, amount);
}

// Moves the curve's points before it is read, which rounds differently from moving its value.
u32 MovedCurveAt(InterpLut curve, s32 extreme, u32 amount, s32 x) {
    for (u32 i = 0; i < curve.count; ++i) {
        curve.y[i] = Towards(curve.y[i], extreme, amount);
    }
    return Interp_LUT(curve, x);
}

u32 BlockLuma(AeContext* ae, End end, u32 share) {
    return ae->ops.CalSortYByPcent(ae, 0, end == End::Bright, share);
}

// The histogram sees single pixels, the blocks only large areas.
u32 MixedLuma(AeContext* ae, End end, u32 share, u32 blockWeight) {
    return Blend(QueryLuma(ae, end, share).luma, BlockLuma(ae, end, share), blockWeight);
}

ToneResult Judge(const AeContext* ae, u32 share, u32 wanted, u32 measured) {
    return {share, wanted, measured, RoundedQuotient(u64{wanted} * ae->scene.luma, measured)};
}

// Shadows are measured with two more bits.
ToneResult JudgeShadows(const AeContext* ae, u32 share, u32 wanted, u32 measuredTimes4) {
    return {share, wanted, measuredTimes4 / 4, RoundedQuotient(u64{wanted} * ae->scene.luma * 4, measuredTimes4)};
}

u32 BrightToneTarget(AeContext* ae) {
    const AeStrategyParam& user = ae->settings.strategy;
    const ToneTuning::Tone& tone = ae->toneTuning.brightTone;
    Targets& target = ae->target;
    const u32 share = Towards(Interp_LUT(tone.share, ae->scene.bv), kSensitiveBrightShare, user.brightSensitivity);
    const u32 wanted = Towards(Interp_LUT(tone.target, target.dynamicRange), target.byBrightness, user.brightStrength);
    target.brightTone = Judge(ae, share, wanted, QueryLuma(ae, End::Bright, share).luma);
    return Blend(target.byBrightness, std::min(target.brightTone.target, target.byBrightness), user.weighting);
}

u32 DarkToneTarget(AeContext* ae) {
    const AeStrategyParam& user = ae->settings.strategy;
    const ToneTuning::Tone& tone = ae->toneTuning.darkTone;
    Targets& target = ae->target;
    const u32 share = Towards(Interp_LUT(tone.share, ae->scene.bv), kSensitiveDarkShare, user.darkSensitivity);
    const u32 wanted = Towards(Interp_LUT(tone.target, ae->scene.bv), kStrongDarkLuma, user.darkStrength);
    target.darkTone = JudgeShadows(ae, share, wanted, QueryLuma(ae, End::Dark, share).lumaTimes4);
    return Blend(target.byBrightness, std::max(target.darkTone.target, target.byBrightness), user.weighting);
}

u32 BalancedHighlightLuma(const AeContext* ae) {
    const InterpLut& curve = ae->toneTuning.balanceBright.target;
    const s32 widestRangeLuma = curve.y[curve.count - 1];
    const u32 probability = Interp_LUT(ae->toneTuning.balanceBrightProbability, ae->scene.bv);
    const u32 likelyLuma = Towards(widestRangeLuma, curve.y[0], probability);
    const u32 ratio = std::min(Quotient(u64{likelyLuma} * kUnity, std::max(widestRangeLuma, 1)), kUnity);
    const u32 luma = Blend(0, Interp_LUT(curve, ae->target.dynamicRange), ratio);
    const u32 byBrightness = ae->target.byBrightness;
    return Towards(std::max(luma, byBrightness), byBrightness, ae->settings.strategy.balanceStrength);
}

ToneResult BalanceBrightTone(AeContext* ae) {
    const ToneTuning& tuning = ae->toneTuning;
    const u32 share = MovedCurveAt(tuning.balanceBright.share, kSensitiveBrightShare,
                                   ae->settings.strategy.balanceSensitivity, ae->scene.bv);
    const u32 blockWeight = Interp_LUT(tuning.balanceBrightBlockWeight, ae->scene.bv);
    return Judge(ae, share, BalancedHighlightLuma(ae), std::max(MixedLuma(ae, End::Bright, share, blockWeight), 1u));
}

struct ToneAim {
    u32 share;
    u32 luma;
};

ToneAim AimOf(const AeContext* ae, const ToneTuning::Tone& tone) {
    const AeStrategyParam& user = ae->settings.strategy;
    return {MovedCurveAt(tone.share, kSensitiveDarkShare, user.balanceSensitivity, ae->scene.bv),
            MovedCurveAt(tone.target, kStrongDarkLuma, user.balanceStrength, ae->scene.bv)};
}

ToneResult BalanceMidTone(AeContext* ae) {
    const auto [share, wanted] = AimOf(ae, ae->toneTuning.balanceMid);
    const u32 measured = QueryLuma(ae, End::Bright, share, (kPerMille - share) / 2).luma;
    return Judge(ae, share, wanted, std::max(measured, 1u));
}

ToneResult BalanceDarkTone(AeContext* ae) {
    const auto [share, wanted] = AimOf(ae, ae->toneTuning.balanceDark);
    const u32 measuredTimes4 = Blend(QueryLuma(ae, End::Dark, share).lumaTimes4, 4 * BlockLuma(ae, End::Dark, share),
                                     ae->toneTuning.balanceDarkBlockWeight);
    ToneResult result = JudgeShadows(ae, share, wanted, std::max(measuredTimes4, 1u));
    result.target = std::min(result.target, kMaxLuma);
    return result;
}

ToneResult BalanceCeiling(AeContext* ae) {
    const u32 share = Interp_LUT(kCeilingShare, ae->scene.bv);
    ToneResult result =
        Judge(ae, share, Interp_LUT(kCeilingLuma, ae->scene.bv), QueryLuma(ae, End::Bright, share).luma);
    result.target = kCeilingRange.Limit(result.measuredLuma == 0 ? ae->target.byBrightness : result.target);
    return result;
}

struct Offsets {
    s32 upper;
    s32 lower;
};

// Sets the bounds of the target from the user's two curves.
Offsets UpdateBounds(AeContext* ae) {
    const AeStrategyParam& user = ae->settings.strategy;
    const Offsets offsets{Interp_LUT(user.upperOffset, ae->scene.bv), Interp_LUT(user.lowerOffset, ae->scene.bv)};
    const LumaRange range = RangeAround(ae->target.byBrightness, offsets.lower, offsets.upper);
    ae->target.upperBound = range.upper;
    ae->target.lowerBound = range.lower;
    return offsets;
}

template <size_t kCount>
const char* NameOf(const char* const (&names)[kCount], u32 value) {
    return value < kCount ? names[value] : "UNKNOW";
}

void TraceTargets(const AeContext* ae, u32 sceneTarget) {
    static constexpr const char* kModes[] = {"AUTO", "AV", "SV", "TV", "MANUAL"};
    static constexpr const char* kStrategies[] = {"BRIGHTTONE", "DARKTONE", "AUTO"};
    constexpr const char* kRule = "================================================================================";
    const Targets& target = ae->target;
    const auto traceTone = [](const char* name, const ToneResult& tone) {
        CamOsPrintf("%-16s Pcent:%4u, TgY:%4u, Y:%4u, Target:%4u\n", name, tone.share, tone.wantedLuma,
                    tone.measuredLuma, tone.target);
    };
    CamOsPrintf("%s\nMode:%s, Strategy:%s, HistType:%u\n", kRule, NameOf(kModes, ae->settings.mode),
                NameOf(kStrategies, ae->settings.strategy.strategy), ae->histogramType);
    CamOsPrintf("CurY:%u, AvgY:%u, BV:%d, LV:%d, DynamicRange:%d\n", ae->scene.luma, ae->scene.windows[0].meanLuma,
                ae->scene.bv, ae->scene.lv, target.dynamicRange);
    traceTone("BRIGHTTONE", target.brightTone);
    traceTone("DARKTONE", target.darkTone);
    traceTone("Balance bright", target.balanceBright);
    traceTone("Balance mid", target.balanceMid);
    traceTone("Balance dark", target.balanceDark);
    traceTone("Balance ceiling", target.balanceCeiling);
    CamOsPrintf("Default:%u, Final:%u\n%s\n", target.byBrightness, sceneTarget, kRule);
}

}  // namespace

s32 pAE_GetSceneDynamicRange(AeContext* ae) {
    const ToneTuning& tuning = ae->toneTuning;
    const s32 bv = ae->scene.bv;
    const u32 bright =
        MixedLuma(ae, End::Bright, Interp_LUT(tuning.rangeBrightShare, bv), tuning.rangeBrightBlockWeight);
    const u32 dark =
        std::max(MixedLuma(ae, End::Dark, Interp_LUT(tuning.rangeDarkShare, bv), tuning.rangeDarkBlockWeight), 1u);
    ae->target.dynamicRange = Saturate<s32>(Quotient(u64{bright} * kStop, dark));
    AE_TRACE(ae, AE_TRACE_TARGET, "[%24s] u4BrightWghtY:%u, u4DarkWghtY:%u\n", bright, dark);
    return 0;
}

u32 pAE_GetStrategyBTDT(AeContext* ae) {
    const AeStrategyParam& user = ae->settings.strategy;
    Targets& target = ae->target;
    u32 wanted = target.toneTarget;
    if (user.strategy == AE_STRATEGY_BRIGHTTONE) {
        wanted = BrightToneTarget(ae);
    } else if (user.strategy == AE_STRATEGY_DARKTONE) {
        wanted = DarkToneTarget(ae);
    }
    const Offsets offsets = UpdateBounds(ae);
    target.toneTarget = Bound(wanted, target.lowerBound, target.upperBound);
    AE_TRACE(ae, AE_TRACE_TARGET,
             "[%24s] Wght:%u, u4Targetx10:%u, i4OffsetUpper:%d, i4OffsetLower:%d, Max/Min:%u/%u, Final:%u\n",
             user.weighting, wanted, offsets.upper, offsets.lower, target.upperBound, target.lowerBound,
             target.toneTarget);
    return target.toneTarget;
}

s32 pAE_GetToneBalanceTarget(AeContext* ae) {
    Targets& target = ae->target;
    target.balanceBright = BalanceBrightTone(ae);
    target.balanceMid = BalanceMidTone(ae);
    target.balanceDark = BalanceDarkTone(ae);
    target.balanceCeiling = BalanceCeiling(ae);
    target.smoothedDarkTarget = (3 * target.smoothedDarkTarget + target.balanceDark.target + 2) / 4;

    const u32 forShadows =
        std::max({target.smoothedDarkTarget, target.balanceMid.target, target.balanceDark.wantedLuma});
    const u32 wanted = std::max(target.balanceBright.target, std::min(forShadows, target.balanceCeiling.target));
    const Offsets offsets = UpdateBounds(ae);
    target.balanceTarget = Bound(wanted, target.lowerBound, target.upperBound);
    AE_TRACE(ae, AE_TRACE_TARGET, "[%24s] Offset Upper/Lower:%4d/%4d, Max/Min:%4u/%4u \n", offsets.upper, offsets.lower,
             target.upperBound, target.lowerBound);
    return 0;
}

u32 pAE_GetSceneTarget(AeContext* ae) {
    ae->ops.GetSceneDynamicRange(ae);
    u32 sceneTarget = ae->target.byBrightness;
    if (ae->settings.strategy.strategy != AE_STRATEGY_AUTO) {
        sceneTarget = ae->ops.GetStrategyBTDT(ae);
    } else if (ae->toneTuning.balanceEnable == 1) {
        ae->ops.GetToneBalanceTarget(ae);
        sceneTarget = ae->target.balanceTarget;
    }
    if (TracesFrame(ae, AE_TRACE_TARGET)) {
        TraceTargets(ae, sceneTarget);
    }
    return sceneTarget;
}

}  // namespace vemo::ae
