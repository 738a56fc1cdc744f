// Decides whether the exposure is good enough to be left alone.
#include <span>

#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// In a very bright scene one line of shutter can be coarser than the band, so AE gives up after a while.
constexpr s32 kBrightSceneBv = 8 * kStop;
// One stop is 16384 units, so 31 of them is just under 0.002 stop. pAE_isConverged compares this
// with nonLinearity.
constexpr u32 kLinearTolerance = 31;  // 16384ths of a stop
constexpr u32 kBrightSceneChecks = 30;

// The margin is wider once AE is stable than while it settles, so an infrared level that wobbles
// around the edge doesn't switch the verdict back and forth.
constexpr u32 kIrStableMargin = 100;
constexpr u32 kIrSettlingMargin = 50;
constexpr u32 kNearlyNoFeedback = 9500;  // of kFeedbackUnity

constexpr s32 kBetweenEntriesMargin = 16;  // 16384ths of a stop

constexpr u32 kReferencePeriodFrames = 300;
constexpr u32 kReferenceFrame = 2;  // the first that is sure to show the settled exposure

// The band is centred on the compensated target, with the same half width below and above it.
bool InBand(const AeContext* ae, u16 halfWidth) {
    return RangeAround(ae->target.compensated, halfWidth, halfWidth).Contains(ae->scene.luma);
}

bool LumaConverged(const AeContext* ae) {
    const Settings& settings = ae->settings;
    // This comes before both band tests, so a bright scene that has used up its checks converges
    // wherever luma stands. pAE_isConverged updates the count just before calling here.
    if (ae->convergence.brightSceneCount >= kBrightSceneChecks) {
        return true;
    }
    // Getting in is judged by convergeIn and staying in by convergeOut, which gives hysteresis
    // when convergeOut is the wider one.
    if (!ae->convergence.stable) {
        return InBand(ae, settings.convergeIn);
    }
    // A Steady verdict from AE_MotionDetection keeps a stable exposure even when luma has drifted
    // outside convergeOut.
    return InBand(ae, settings.convergeOut) ||
           (settings.stabilizer.enable && ae->stabilizer.verdict == Stabilizer::Verdict::Steady);
}

bool InfraredConverged(const AeContext* ae) {
    const RgbIrState& ir = ae->rgbIr;
    const AeRgbIrParam& param = ae->settings.rgbIr;
    const u32 margin = ae->convergence.stable ? kIrStableMargin : kIrSettlingMargin;
    // With nothing taken away there is nothing to give back, so any lower level will do.
    const auto isNear = [&](u32 luma, u32 aim) {
        // The margin is added to luma rather than taken from aim, because these are unsigned: with
        // aim 40 and margin 50 a subtraction would wrap round.
        return luma <= aim + margin && (luma + margin >= aim || ir.feedback >= kNearlyNoFeedback);
    };
    // Feedback that rests at its minimum can't go lower, so waiting for the level to improve would
    // never end. It must also equal the previous value, so the frame on which it arrives there
    // doesn't count yet.
    const bool feedbackExhausted = ir.feedback == ir.previousFeedback && ir.feedback == param.minFeedbackRatio;
    return isNear(ir.top + ir.visibleTop, param.maxLumaWithIr) || isNear(ir.top, kIrTargetLuma) || feedbackExhausted;
}

// How far limits and rounding may have kept the exposure from the table entry that it was planned at.
s32 BoundaryMargin(const AeContext* ae) {
    const AeApexExpoTbl& table = ae->longTrack.table;
    const AeTablePosition& position = ae->longTrack.position;
    // Locate gives two different sides only for a brightness strictly inside the table. Equal
    // sides mean that it was clamped to one end, and then the margin is the difference in shutter
    // and gain from that end.
    if (position.brightSide != position.darkSide) {
        return kBetweenEntriesMargin;
    }
    const auto stops = [](const AeApex& apex) { return apex.tv + apex.Sv(); };
    if (position.brightSide == 0) {
        return stops(ae->current) - stops(table.brightest);
    }
    return position.brightSide == table.count - 1 ? stops(table.darkest) - stops(ae->current) : 0;
}

std::span<const IspAeBlock> Cells(const AeInputParam& input) {
    // This is a view of the statistics and not a copy, so it must not outlive them.
    return {input.statistics, input.gridWidth * input.gridHeight};
}

}  // namespace

u32 pAE_isConverged(AeContext* ae) {
    Convergence& state = ae->convergence;
    const bool brightAndSteady = ae->scene.bv >= kBrightSceneBv && state.nonLinearity < kLinearTolerance;
    // The checks must follow one another, since a single miss returns the count to zero. The count
    // is raised before LumaConverged reads it, so the thirtieth check in a row already converges.
    state.brightSceneCount = brightAndSteady ? state.brightSceneCount + 1 : 0;
    return LumaConverged(ae) && (!ae->settings.rgbIr.enable || InfraredConverged(ae));
}

u32 pAE_isReachBoundary(AeContext* ae) {
    const AeApex& current = ae->current;
    const AeApex& previous = ae->previous;
    // While aperture, shutter or gain still differs from the previous exposure, AE is moving and
    // has not come to rest at an end.
    if (current.av != previous.av || current.tv != previous.tv || current.Sv() != previous.Sv()) {
        return 0;
    }
    const AeApexExpoTbl& table = ae->longTrack.table;
    const s32 margin = BoundaryMargin(ae);
    return AbsDiff(current.bv, table.darkest.bv) <= margin || AbsDiff(current.bv, table.brightest.bv) <= margin;
}

u32 pAE_isStable(AeContext* ae) {
    // The result is stored because it is also needed on the line below. isConverged stands first
    // in that expression so that it runs even at the boundary; otherwise the bright scene count
    // would miss those frames.
    ae->convergence.atBoundary = ae->ops.isReachBoundary(ae);
    return ae->ops.isConverged(ae) == 1 || ae->convergence.atBoundary;
}

u32 pAE_CheckLinearity(AeContext* ae, const AeApex* previous, const AeApex* current, u32 previousLuma, u32 luma) {
    // Both differences are positive when the picture should get brighter. If luma doubles,
    // measured is one stop, and the error is zero when the exposure was also changed by one stop.
    const s32 applied = previous->Brightness() - current->Brightness();
    const s32 measured = Log2Of(luma) - Log2Of(previousLuma);
    const u32 error = AbsDiff(measured, applied);
    if (error != 0) {
        AE_TRACE_PLAN(ae,
                      "[%20s][%4d] %5u, Non-linear(PreBV/CurBV):%5d,%5d, "
                      "(PreY/PredY/CurY)/(SmoothEV/DeltaEV/YDeltaEV):(%4u,%4u,%4u),(%6d,%6d,%6d)\n",
                      error, previous->bv, current->bv, previousLuma, ae->convergence.smoothedTarget, luma,
                      ae->convergence.evChange, applied, measured);
    }
    return error;
}

u32 pAE_CheckTimeBuffer(AeContext* ae) {
    TimeBuffer& buffer = ae->timeBuffer;
    // Darker and brighter changes have their own threshold and their own wait, chosen by which
    // side of the reference luma is on.
    const bool darker = ae->scene.luma < buffer.referenceLuma;
    const u32 threshold = darker ? buffer.downThreshold : buffer.upThreshold;
    if (buffer.enable && !ae->updateRequested && AbsDiff(ae->scene.luma, buffer.referenceLuma) < threshold) {
        return buffer.waited > (darker ? buffer.downFrames : buffer.upFrames);
    }
    // A large change, a requested update or a disabled buffer ends the wait for both directions.
    // With upFrames 5 and downFrames 8, waited becomes 9 and passes either test until
    // NoteConvergedFrame sets it back to zero.
    buffer.waited = std::max(buffer.upFrames, buffer.downFrames) + 1;
    return 1;
}

void NoteConvergedFrame(AeContext* ae) {
    Convergence& state = ae->convergence;
    ae->previous = ae->current;
    ae->timeBuffer.referenceLuma = ae->scene.luma;
    ae->timeBuffer.waited = 0;
    // The first call after settling only starts the count.
    if (!state.settled) {
        state.settled = true;
        state.convergedFrames = 0;
        return;
    }
    // The reference is taken when the count is 2, then at 302, 602 and so on, so slow changes of
    // light are absorbed into it.
    if (state.convergedFrames % kReferencePeriodFrames == kReferenceFrame) {
        std::ranges::transform(Cells(*ae->input), ae->stabilizer.reference.begin(), &IspAeBlock::y);
    }
    ++state.convergedFrames;
}

s32 AE_MotionDetection(AeContext* ae) {
    const AeStabilizerParam& param = ae->settings.stabilizer;
    if (!param.enable) {
        return 0;
    }
    Stabilizer& state = ae->stabilizer;
    state.changedCells = 0;
    auto reference = state.reference.begin();
    for (const IspAeBlock& cell : Cells(*ae->input)) {
        // Both sequences run in the same cell order, because NoteConvergedFrame fills the
        // reference from the same view. Each comparison adds 0 or 1.
        state.changedCells += AbsDiff(cell.y, *reference++) > param.cellDifference;
    }

    // The band is looked at only when the count is a multiple of 300. In between, drift without
    // motion still gives Steady.
    const bool recheckDue = ae->convergence.convergedFrames % kReferencePeriodFrames == 0;
    // Motion is tested first and so outranks a band that was left. The limit is a share of
    // kMaxCells, whatever the size of the grid in use.
    if (state.changedCells > param.changedPercent * kMaxCells / 100) {
        state.verdict = Stabilizer::Verdict::Motion;
    } else if (recheckDue && !InBand(ae, ae->settings.convergeOut)) {
        state.verdict = Stabilizer::Verdict::LeftBand;
    } else {
        state.verdict = Stabilizer::Verdict::Steady;
    }
    // The outcome travels in the verdict, which LumaConverged reads, and not in the return value.
    return 0;
}

}  // namespace vemo::ae
