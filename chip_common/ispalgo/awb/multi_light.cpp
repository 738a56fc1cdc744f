// Looks for a second light along the locus, and takes some of its cast out with a colour matrix.
#include <platform/os.h>

#include "base/math.h"
#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

using FineCounts = std::array<u32, kFineAreas>;

constexpr s32 kRatioStepPercent = 3;
constexpr u32 kRedRow = 0;
constexpr u32 kBlueRow = 2;
constexpr u32 kCoefficientRange = 8192;  // of 13-bit two's complement

// The smoothing kernel along the fine areas: each neighbour weighs 1, the area itself the rest of the total.
constexpr u32 kSmoothingTotal = 20;
constexpr u32 kSmoothingCentre = kSmoothingTotal - 2;

// The fine areas outside the range of light areas stay 0.
FineCounts pAWB_MultiLS_CountSmooth(const AwbContext* awb) {
    const FineCounts& counts = awb->statistics.fineBlocks;
    const u32 first = 2 * awb->areas.first;
    const u32 last = 2 * awb->areas.last;
    FineCounts smoothed{};
    // With a single area in range neither neighbour is in range, so the count is passed on
    // unsmoothed.
    if (first == last) {
        smoothed[first] = counts[first];
        return smoothed;
    }
    for (u32 i = first; i <= last; ++i) {
        // At either end the missing neighbour is replaced by the one on the other side, which
        // keeps the weights adding up to 20. An empty end next to a count of 100 becomes 200 / 20
        // = 10.
        const u32 before = counts[i == first ? i + 1 : i - 1];
        const u32 after = counts[i == last ? i - 1 : i + 1];
        smoothed[i] = (before + kSmoothingCentre * counts[i] + after) / kSmoothingTotal;
    }
    return smoothed;
}

void pAWB_MultiLS_PeakCheck(AwbContext* awb, const FineCounts& counts) {
    MultiLight& state = awb->multiLight;
    const u32 first = 2 * awb->areas.first;
    const u32 last = 2 * awb->areas.last;
    // kFineAreas stands for no peak, and is not an index into the counts.
    state.firstPeak = state.secondPeak = kFineAreas;
    for (u32 i = first; i <= last; ++i) {
        const u32 highestNeighbour = std::max(i > first ? counts[i - 1] : 0, i < last ? counts[i + 1] : 0);
        // Only a higher neighbour disqualifies, so every area of a flat top counts as a peak.
        if (counts[i] < awb->settings.minBlockCount || counts[i] < highestNeighbour) {
            continue;
        }
        // The comparison is strict, so of equal peaks the one with the lower index keeps its rank.
        const auto beats = [&](u32 peak) { return peak == kFineAreas || counts[i] > counts[peak]; };
        if (beats(state.firstPeak)) {
            // The old leader moves down to second. Peaks of 80, 120 and 100 in that order end with
            // 120 first and 100 second.
            state.secondPeak = std::exchange(state.firstPeak, i);
        } else if (beats(state.secondPeak)) {
            state.secondPeak = i;
        }
    }
}

// The two light areas whose difference is the cast, and whether the cast is blue (1) or red (-1).
struct Cast {
    u32 fromArea;
    u32 toArea;
    s32 sign;
};

Cast CastOf(const MultiLight& state, u32 whiteArea) {
    // White area i sits at fine index 2 * i, so the offsets are in fine steps, and a positive one
    // lies on the redder side.
    const s32 firstOffset = state.firstPeak - 2 * static_cast<s32>(whiteArea);
    const s32 secondOffset = state.secondPeak - 2 * static_cast<s32>(whiteArea);
    // Both peaks lie on the same side of white, so the cast is the difference between them. With
    // white area 4 and peaks at 10 and 12, the areas are 5 and 6 and the cast is red.
    if (firstOffset * secondOffset > 0) {
        return {state.firstPeak / 2u, state.secondPeak / 2u, Compare(0, firstOffset)};
    }
    // Peaks equally far on either side cancel out; naming the same area twice makes the gap 0.
    if (Abs(firstOffset) == Abs(secondOffset)) {
        return {whiteArea, whiteArea, 0};
    }
    // The peak nearer to the white point counts as white, and the other one as the cast. With
    // white area 4 and peaks at 8 and 13, the cast runs from area 4 to area 6.
    const bool firstIsWhite = Abs(firstOffset) < Abs(secondOffset);
    const u32 white = firstIsWhite ? state.firstPeak : state.secondPeak;
    const u32 other = firstIsWhite ? state.secondPeak : state.firstPeak;
    return {whiteArea, other / 2, Compare(white, other)};
}

MultiLight::Ratios pAWB_MultiLS_TargetRatioCalc(AwbContext* awb, const FineCounts& counts) {
    MultiLight& state = awb->multiLight;
    // A second peak implies a first, as it is only ever set after one. Its count is tested for 0
    // ahead of the division, and this also rejects peaks left from an earlier frame when the
    // counts were not gathered.
    state.secondSourcePresent = state.secondPeak != kFineAreas && counts[state.secondPeak] != 0 &&
                                counts[state.firstPeak] / counts[state.secondPeak] <= state.peakRatioThreshold;
    if (!state.secondSourcePresent) {
        return {};
    }
    const Cast cast = CastOf(state, awb->whitePoint.area);
    const Areas& areas = awb->areas;
    const auto ratio = [&](u32 RbGain::*channel) {
        const s32 range = AbsDiff(areas.gains[areas.first].*channel, areas.gains[areas.last].*channel);
        const s32 gap = AbsDiff(areas.gains[cast.fromArea].*channel, areas.gains[cast.toArea].*channel);
        // The gap is a percentage of the whole range of gains, then scaled: a gap of 200 in a
        // range of 800 is 25, and a ratioScale of 50 makes it 12. Areas with no range between them
        // give 0 instead of a division by zero.
        return Saturate<s8>(range == 0 ? 0 : cast.sign * 100 * gap / range * state.ratioScale / 100);
    };
    return {ratio(&RbGain::r), ratio(&RbGain::b)};
}

void pAWB_MultiLS_RatioSlowChange(MultiLight& state) {
    const auto step = [](s8 current, s8 target) {
        return static_cast<s8>(current + std::clamp(target - current, -kRatioStepPercent, kRatioStepPercent));
    };
    // Saved before the step, because UpdateRow compares the two to see whether a row has changed.
    // A target of 10 is reached from 0 by way of 3, 6 and 9.
    state.previous = state.current;
    state.current = {step(state.current.r, state.target.r), step(state.current.b, state.target.b)};
}

// `percent` of the way from one coefficient to another, with the way resolved to 1024ths.
s32 _InterpXBase(s32 percent, s32 from, s32 to) {
    constexpr s32 kScale = kUnityGain;
    // Adding half a unit rounds positive results: 50 percent from 1024 to 2048 is (524288 +
    // 1048576 + 512) / 1024 = 1536.
    return ((to - from) * (percent * kScale / 100) + kScale * from + kScale / 2) / kScale;
}

u16 pAWB_Ccm_Inter(u32 percent, u16 identity, u16 end) {
    if (identity == end || percent > 100) {
        return end;
    }
    // The stored coefficient has to regain its sign before it can be interpolated: 8092 stands for
    // -100.
    const s32 signedEnd = end > kCoefficientRange / 2 ? end - kCoefficientRange : end;
    return _InterpXBase(percent, identity, signedEnd);
}

void UpdateRow(AwbContext* awb, u32 row, s8 ratio, s8 previousRatio) {
    const MultiLight& state = awb->multiLight;
    // An unchanged row is not written, so the output matrix must still hold what an earlier frame
    // put there.
    if (!state.recalculate && ratio == previousRatio) {
        return;
    }
    // A ratio of 0 takes the negative end, but at 0 percent the result is the identity whichever
    // end is chosen.
    const Matrix& end = ratio > 0 ? state.positiveEnd : state.negativeEnd;
    for (u32 column = 0; column < 3; ++column) {
        const u32 entry = 3 * row + column;
        awb->output->matrix[entry] = pAWB_Ccm_Inter(Abs<s32>(ratio), column == row ? kUnityGain : 0, end[entry]);
    }
    awb->output->matrixValid = 1;
}

void pAWB_MultiLS_CaliCcmCalc(AwbContext* awb) {
    MultiLight& state = awb->multiLight;
    // Cleared first, so that it ends up as 1 only if at least one row was written in this frame.
    awb->output->matrixValid = 0;
    UpdateRow(awb, kRedRow, state.current.r, state.previous.r);
    UpdateRow(awb, kBlueRow, state.current.b, state.previous.b);
    // Cleared only after both rows, since each of them has to see the request.
    state.recalculate = false;
}

}  // namespace

void pAWB_MultiLS_Check(AwbContext* awb) {
    MultiLight& state = awb->multiLight;
    // If the feature is off the counts stay 0, which gives a target of 0. The correction then
    // fades by 3 percent a frame instead of vanishing at once.
    FineCounts counts{};
    if (state.enable) {
        counts = pAWB_MultiLS_CountSmooth(awb);
        pAWB_MultiLS_PeakCheck(awb, counts);
    }
    state.target = pAWB_MultiLS_TargetRatioCalc(awb, counts);
    pAWB_MultiLS_RatioSlowChange(state);
    pAWB_MultiLS_CaliCcmCalc(awb);

    if (awb->debugLevel == AWB_DEBUG_MULTI_LIGHT) {
        const auto countAt = [&](u32 peak) { return peak == kFineAreas ? 0 : counts[peak]; };
        CamOsPrintf("====[AWB_%04d][%s](S)====\n", awb->frame, __func__);
        CamOsPrintf("WPInd = %d\n", 2 * awb->whitePoint.area);
        CamOsPrintf("(PeakFirstInd, PeakFirstCount) = (%d, %d)\n", state.firstPeak, countAt(state.firstPeak));
        CamOsPrintf("(PeakSecondInd, PeakSecondCount) = (%d, %d)\n", state.secondPeak, countAt(state.secondPeak));
        CamOsPrintf("(TarRratio, TarBratio) = (%d, %d)\n", state.target.r, state.target.b);
        CamOsPrintf("(CurRratio, CurBratio) = (%d, %d)\n", state.current.r, state.current.b);
        CamOsPrintf("====[AWB_%04d][%s](E)====\n", awb->frame, __func__);
    }
}

}  // namespace vemo::awb
