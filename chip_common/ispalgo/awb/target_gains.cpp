// The gains that would turn this frame's light grey, stage by stage.
#include "base/math.h"
#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

// Recorded as stages.userMixed when the frame has no user light; in that case it is not the gain
// that is returned.
constexpr RbGain kUnity{kUnityGain, kUnityGain};

// Green is the reference, so each gain is green over the channel in units of kUnityGain: with red
// at half of green, the red gain is 2 * kUnityGain. The floors of 1 keep an empty channel from
// dividing by zero, and a frame that is black throughout gets kUnityGain twice.
RbGain GainOfSums(u64 r, u64 g, u64 b) {
    const auto gain = [=](u64 channel) {
        return Saturate<u32>(DivU64(std::max<u64>(g, 1) * kUnityGain, std::max<u64>(channel, 1)));
    };
    return {gain(r), gain(b)};
}

// The block means are cut to whole numbers, which on average loses half a unit each.
RbGain GainOf(const ColorSums& sums, u32 roundingCount) {
    // A count of 9 adds 4 to each sum; a count of 0 turns the correction off.
    const u64 lost = roundingCount / 2;
    return GainOfSums(sums.r + lost, sums.g + lost, sums.b + lost);
}

// Gains of 100 at weight 3 and 200 at weight 1 give 500 / 4 = 125. The two weights must not both
// be zero.
RbGain WeightedMean(RbGain a, u64 aWeight, RbGain b, u64 bWeight) {
    const auto mean = [=](u32 fromA, u32 fromB) {
        return Saturate<u32>(DivU64(fromA * aWeight + fromB * bWeight, aWeight + bWeight));
    };
    return {mean(a.r, b.r), mean(a.b, b.b)};
}

RbGain BlendPercent(RbGain a, u32 aPercent, RbGain b, u32 bPercent) {
    return {pAWB_GetBlendValue(a.r, aPercent, b.r, bPercent), pAWB_GetBlendValue(a.b, aPercent, b.b, bPercent)};
}

// The entry of lights is used as an index, so callers make sure first that it is not kNoLight.
const ColorSums& SumsOfSource(const AwbContext* awb, u32 rank) {
    return awb->statistics.areas[awb->lights[rank]].sums;
}

// One light that straddles an area shows up in both of its neighbours.
bool ThirdSourceCounts(const AwbContext* awb) {
    const auto [first, second, third] = awb->lights;
    // With the first source in area 4, the second in 5 and the third in 3, both are direct
    // neighbours of the first; a third in area 6 would not be.
    const bool flanksFirst = third != kNoLight && AbsDiff(second, first) == 1 && AbsDiff(third, first) == 1;
    // The third is measured against the second, not the first: weights of 40 and 30 give 75, which
    // must exceed the setting, not just equal it.
    return flanksFirst &&
           MulDiv(100, WeightOfSource(awb, 2), WeightOfSource(awb, 1)) > awb->settings.thirdSourcePercent;
}

RbGain pAWB_GetLightGain_Normal(const AwbContext* awb) {
    const ColorSums& first = SumsOfSource(awb, 0);
    RbGain gain = GainOf(first, first.weightedBlocks);
    u64 weight = WeightOfSource(awb, 0);
    if (awb->lights[1] != kNoLight) {
        const ColorSums& second = SumsOfSource(awb, 1);
        gain = WeightedMean(gain, weight, GainOf(second, second.weightedBlocks), WeightOfSource(awb, 1));
        // Carries the weight of both sources into the next mean. With weights 50, 30 and 20, the
        // third is mixed in at 80 to 20, which gives it its proper fifth.
        weight += WeightOfSource(awb, 1);
    }
    if (ThirdSourceCounts(awb)) {
        // Unlike the other two, this one is rounded by its plain block count.
        const ColorSums& third = SumsOfSource(awb, 2);
        gain = WeightedMean(gain, weight, GainOf(third, third.blocks), WeightOfSource(awb, 2));
    }
    return gain;
}

// Ignores the ranking of the sources: the areas from first to last, both included, are summed by
// their light-value weight and divided once at the end. An area of weight 0 drops out.
RbGain pAWB_GetLightGain_Balance(const AwbContext* awb) {
    u64 r = 0;
    u64 g = 0;
    u64 b = 0;
    for (u32 area = awb->areas.first; area <= awb->areas.last; ++area) {
        // Bound by position, so the names must follow the order of the members.
        const auto& [sums, lvWeight, effectiveWeight] = awb->statistics.areas[area];
        const u64 lost = sums.weightedBlocks / 2;
        r += lvWeight * (sums.r + lost);
        g += lvWeight * (sums.g + lost);
        b += lvWeight * (sums.b + lost);
    }
    return GainOfSums(r, g, b);
}

// Needs a strongest source, because lights[0] picks the row of the table.
u32 PercentForFirstSource(const AwbContext* awb, const LvTable& table) {
    return pAWB_GetWeight(table[awb->lights[0]], awb->lv);
}

RbGain pAWB_GetDaylightGain(const AwbContext* awb) {
    return awb->areas.gains[kDaylightArea];
}

// Leaves some of the light's own colour in the picture.
RbGain pAWB_MixDaylightGain(const AwbContext* awb, RbGain gain) {
    // The share of daylight: 20 mixes 20 percent of the daylight gain with 80 percent of the
    // light's. It must not exceed 100, since the remainder is unsigned.
    const u32 percent = PercentForFirstSource(awb, awb->settings.daylightMix);
    return BlendPercent(pAWB_GetDaylightGain(awb), percent, gain, 100 - percent);
}

// 100 percent keeps a gain as it is; 110 turns 500 into 550.
RbGain pAWB_GetPreferenceGain(const AwbContext* awb, RbGain gain) {
    return {Saturate<u32>(MulDiv(gain.r, PercentForFirstSource(awb, awb->settings.preferR), 100)),
            Saturate<u32>(MulDiv(gain.b, PercentForFirstSource(awb, awb->settings.preferB), 100))};
}

// Both weights are positive, or there would be no such sources.
RbGain pAWB_MixUserGain(const AwbContext* awb, RbGain gain) {
    const AreaTally& user = awb->statistics.userAreas[awb->userLight];
    const u64 lightWeight = u64{WeightOfSource(awb, 0)} + WeightOfSource(awb, 1);
    const u64 userWeight = user.effectiveWeight;
    const u64 total = lightWeight + userWeight;
    return BlendPercent(GainOf(user.sums, 0), DivU64(100 * userWeight, total), gain, DivU64(100 * lightWeight, total));
}

RbGain pAWB_GetUserGain(const AwbContext* awb) {
    const ColorSums& sums = awb->statistics.userAreas[awb->userLight].sums;
    return GainOf(sums, sums.blocks);
}

// Also records the gain in stages.held.
RbGain pAWB_GetPrevGain(AwbContext* awb) {
    return awb->stages.held = awb->history.front();
}

}  // namespace

RbGain pAWB_GetLightGain_GrayWorld(AwbContext* awb) {
    const ColorSums& frame = awb->statistics.frame;
    return awb->stages.lightSource = GainOf(frame, frame.blocks);
}

// Each stage works on the result of the one before and leaves its own in awb->stages: light
// source, daylight mix, preference, then user light.
RbGain LightSourceTarget(AwbContext* awb) {
    Stages& stages = awb->stages;
    const bool hasUserLight = awb->userLight != kNoUserLight;
    // Without a source there is no row to look up, so the daylight mix and the preference are
    // skipped. The user light then decides alone, or else the previous gain is held.
    if (awb->lights[0] == kNoLight) {
        const RbGain held = pAWB_GetPrevGain(awb);
        stages.userMixed = hasUserLight ? pAWB_GetUserGain(awb) : kUnity;
        return hasUserLight ? stages.userMixed : held;
    }
    const bool balanced = awb->settings.algorithm == AWB_ALG_BALANCE;
    stages.lightSource = balanced ? pAWB_GetLightGain_Balance(awb) : pAWB_GetLightGain_Normal(awb);
    stages.daylightMixed = pAWB_MixDaylightGain(awb, stages.lightSource);
    stages.preferred = pAWB_GetPreferenceGain(awb, stages.daylightMixed);
    stages.userMixed = hasUserLight ? pAWB_MixUserGain(awb, stages.preferred) : kUnity;
    return hasUserLight ? stages.userMixed : stages.preferred;
}

}  // namespace vemo::awb
