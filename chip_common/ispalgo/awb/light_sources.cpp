// Decides which light areas light the scene, and at what colour temperature.
#include <span>

#include "base/math.h"
#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

constexpr u32 kLvPerStep = 10;

// What it takes to move the white point: this many frames in which another area is that many percent as strong.
constexpr u32 kWhitePointChallenges = 11;
constexpr u32 kEasyMovePercent = 100;
constexpr u32 kHardMovePercent = 800;
// Indexed by distance from the white point; the last entry also serves for everything further away
// and for areas out of range.
constexpr u16 kWeightByDistance[] = {200, 100, 20, 10};

u32 pAWB_GetLightWeight(const AwbContext* awb, u32 area) {
    return pAWB_GetWeight(awb->settings.lvWeight[area], awb->lv);
}

// The index of the first largest weight, or the number of weights if all are 0.
u8 Strongest(std::span<const u32> weights) {
    // The list must not be empty. On a tie the lower index wins, and the length as a result has to
    // match what callers take for no light.
    const auto largest = std::ranges::max_element(weights);
    return *largest == 0 ? weights.size() : largest - weights.begin();
}

// The sums are divisors later on.
void RaiseZeroSums(ColorSums& sums) {
    for (u32* sum : {&sums.r, &sums.g, &sums.b}) {
        *sum = std::max(*sum, 1u);
    }
}

u32 Percent(u32 value, u32 percent) {
    return Saturate<u32>(MulDiv(value, percent, 100));
}

u32 StepDynamicWeight(AwbContext* awb, u32 area) {
    // The cap keeps 100 - speed from wrapping round, as the subtraction is unsigned.
    const u32 speed = std::min<u32>(awb->settings.convergeSpeed, 100);
    u16& weight = awb->whitePoint.currentWeight[area];
    weight = pAWB_GetBlendValue(awb->whitePoint.targetWeight[area], speed, weight, 100 - speed);
    return weight;
}

void Weigh(AwbContext* awb, u32 area) {
    AreaTally& tally = awb->statistics.areas[area];
    RaiseZeroSums(tally.sums);
    // An area with too few blocks keeps the effective weight of 0 from the cleared statistics, and
    // its dynamic weight does not move in this frame.
    if (tally.sums.blocks < awb->settings.minBlockCount) {
        return;
    }
    tally.lvWeight = pAWB_GetLightWeight(awb, area);
    // The percentages multiply: 1000 weighted blocks at an LV weight of 50 give 500, and a dynamic
    // weight of 200 brings that back to 1000.
    tally.effectiveWeight = Percent(tally.sums.weightedBlocks, tally.lvWeight);
    if (awb->settings.algorithm == AWB_ALG_MULTI_LIGHT) {
        tally.effectiveWeight = Percent(tally.effectiveWeight, StepDynamicWeight(awb, area));
    }
}

void MoveWhitePoint(AwbContext* awb, u32 to) {
    WhitePoint& whitePoint = awb->whitePoint;
    whitePoint.area = to;
    whitePoint.challenges = 0;
    constexpr u32 kFar = std::size(kWeightByDistance) - 1;
    for (u32 area = 0; area < AWB_LIGHT_AREAS; ++area) {
        const bool inRange = area >= awb->areas.first && area <= awb->areas.last;
        // With all areas in range and a move to 5, area 5 gets 200, areas 4 and 6 get 100, 3 and 7
        // get 20, and the rest 10.
        whitePoint.targetWeight[area] = kWeightByDistance[inRange ? std::min(AbsDiff(area, to), kFar) : kFar];
    }
}

}  // namespace

u32 pAWB_GetWeight(const LvRow& row, u32 lv) {
    const u32 step = lv / kLvPerStep;
    // From the last step on there is no next entry to blend with, so the row's end value holds.
    if (step >= AWB_LV_STEPS - 1) {
        return row.back();
    }
    // The remainder is made signed so that falling weights work: at lv 57, between 100 and 50, the
    // result is 100 + 7 * -50 / 10 = 65.
    return row[step] + static_cast<s32>(lv % kLvPerStep) * (row[step + 1] - row[step]) / s32{kLvPerStep};
}

void pAWB_CheckRefWhitePoint(AwbContext* awb) {
    WhitePoint& whitePoint = awb->whitePoint;
    whitePoint.checkWeight.fill(0);
    for (u32 area = awb->areas.first; area <= awb->areas.last; ++area) {
        const u32 blocks = awb->statistics.areas[area].sums.blocks;
        if (blocks >= awb->settings.minBlockCount) {
            whitePoint.checkWeight[area] = blocks * awb->settings.whitePointWeight[area];
        }
    }
    const u32 best = Strongest(whitePoint.checkWeight);
    // The challenge count is left alone here and is reset only by a move, so the challenging
    // frames need not follow one another or name the same area.
    if (best == kNoLight || best == whitePoint.area) {
        return;
    }
    // Blue sky and far-off areas have to dominate the picture before they are taken for the light.
    const bool isEasyMove = best >= kDaylightArea && AbsDiff<u32>(best, whitePoint.area) == 1;
    // The + 1 avoids a division by zero when the present white point has no weight. Weights of
    // 9000 against 999 give 900 percent, enough even for a hard move.
    const u64 percent = MulDiv(100, whitePoint.checkWeight[best], whitePoint.checkWeight[whitePoint.area] + 1);
    if (percent > (isEasyMove ? kEasyMovePercent : kHardMovePercent) &&
        ++whitePoint.challenges >= kWhitePointChallenges) {
        MoveWhitePoint(awb, best);
    }
}

void pAWB_GetLightSource(AwbContext* awb) {
    PerArea<u32> weights;
    for (u32 area = 0; area < AWB_LIGHT_AREAS; ++area) {
        Weigh(awb, area);
        weights[area] = awb->statistics.areas[area].effectiveWeight;
    }
    // Each pick is struck out before the next, which leaves the lights in falling order of weight.
    // Once none is left all further entries are kNoLight, so readers may stop at the first.
    for (u8& light : awb->lights) {
        light = Strongest(weights);
        if (light != kNoLight) {
            weights[light] = 0;
        }
    }
}

void pAWB_GetUserLight(AwbContext* awb) {
    std::array<u32, AWB_USER_AREAS> weights{};
    // When user areas are not in use the loop does not run, and all weights stay 0, which gives no
    // user light.
    for (u32 area = 0; UsesUserAreas(awb) && area < AWB_USER_AREAS; ++area) {
        AreaTally& tally = awb->statistics.userAreas[area];
        RaiseZeroSums(tally.sums);
        if (awb->areas.userEnabled[area] && tally.sums.blocks >= awb->settings.minBlockCount) {
            weights[area] = tally.effectiveWeight = tally.sums.weightedBlocks;
        }
    }
    awb->userLight = Strongest(weights);
}

u32 WeightOfSource(const AwbContext* awb, u32 rank) {
    const u32 area = awb->lights[rank];
    // kNoLight is no valid index, so it has to be caught before the lookup.
    return area == kNoLight ? 0 : awb->statistics.areas[area].effectiveWeight;
}

u16 pAWB_CalcColorTempByWeight(const AwbContext* awb) {
    u64 weightedKelvin = 0;
    u64 totalWeight = 0;
    for (u32 rank = 0; rank < awb->lights.size() && awb->lights[rank] != kNoLight; ++rank) {
        weightedKelvin += u64{WeightOfSource(awb, rank)} * awb->areas.kelvin[awb->lights[rank]];
        totalWeight += WeightOfSource(awb, rank);
    }
    // Weights of 300 at 5000 K and 100 at 3000 K give 1800000 / 400 = 4500 K. With no light found
    // the previous temperature stays, which also avoids dividing by 0.
    return weightedKelvin == 0 ? awb->colorTemp : DivU64(weightedKelvin, totalWeight);
}

s32 pAWB_ColorTempToGain(const AwbContext* awb, u32 kelvin, RbGain* gain) {
    const Areas& areas = awb->areas;
    // The search expects temperatures to fall as the index rises. The entry before the one found
    // is then above the requested kelvin, so the divisor further down is positive.
    const u32 below = std::ranges::find_if(areas.kelvin, [=](u32 k) { return k <= kelvin; }) - areas.kelvin.begin();
    if (below == AWB_LIGHT_AREAS) {
        *gain = {1, 1};
        return -1;
    }
    // Above the hottest area the gains are not extrapolated.
    if (below == 0) {
        *gain = areas.gains[0];
        return 0;
    }
    const u32 above = below - 1;
    const auto between = [&](s64 low, s64 high) {
        // For 4500 K between 4000 K at gain 1400 and 5000 K at 1800, the rise is 500 * 400 / 1000
        // = 200, giving 1600.
        const s64 rise =
            DivS64((kelvin - areas.kelvin[below]) * (high - low), areas.kelvin[above] - areas.kelvin[below]);
        return static_cast<u32>(std::max<s64>(low + rise, 1));
    };
    *gain = {between(areas.gains[below].r, areas.gains[above].r), between(areas.gains[below].b, areas.gains[above].b)};
    return 0;
}

}  // namespace vemo::awb
