// The continuous search: climb the hill of focus values until it falls away, then go back over its top in finer steps.
#include "base/math.h"
#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

// Contrast is a percentage that reaches 100 when the lowest value is 0. Capping the threshold at
// 99 keeps it attainable.
constexpr s32 kMaxMinContrast = 99;

// `top` must not be zero and `value` must not exceed it, or the unsigned subtraction wraps. For
// 200 and 150 the result is 25.
u8 PercentBelow(u32 top, u32 value) {
    return MulDiv(100, top - value, top);
}

// Half the search step, and never less than one position.
u16 FineStep(const AfContext* af) {
    // motor.step still holds the search step on the way to the peak, because
    // AF_Motor_MoveToTargetPos takes its limit as an argument and leaves the field alone.
    return std::max<u16>(af->motor.step / 2, 1);
}

// The less of the range has been seen, the more a hill must stand out to be believed.
u8 MinContrast(const AfContext* af) {
    // With a range of 700 of which 350 has been seen, a slope of 10 adds 5; an offset of 20 and a
    // rate offset of 1 then make 26. The test for a range of 0 avoids a division by zero.
    const AfSlopedPercent& setting = af->settings.search.minContrast;
    const s32 range = af->settings.range.maxPosition - af->settings.range.minPosition;
    const s32 seen = af->motor.everMax - af->motor.everMin;
    const s32 forUnseen = range == 0 ? 0 : setting.slope * (range - seen) / range;
    return std::clamp(setting.offset + af->rateOffset + forUnseen, 0, kMaxMinContrast);
}

// AF_Acc_UpdateLocalOneValue must have run for this frame with the same filter, so that neither
// the newest value nor the start value exceeds the maximum. With maximum 200, minimum 100, start
// 120 and newest 150, contrast is 50, climbed 40 and drop 25.
void AF_CalcAccRatio(AfContext* af) {
    const LocalStatistics& local = af->local;
    const AfSlopedPercent& setting = af->settings.search.minContrast;
    Search& search = af->search;
    const u32 now = HistoryOf(af, af->settings.searchStart.filter).front();
    // While every value has been 0 there is nothing to divide by, and the ratios keep what they
    // held.
    if (local.max.value != 0) {
        search.contrast = PercentBelow(local.max.value, local.min);
        search.climbed = PercentBelow(local.max.value, search.start.value);
        search.drop = PercentBelow(local.max.value, now);
    }
    if (local.maxSinceTurn != 0) {
        search.dropSinceTurn = PercentBelow(local.maxSinceTurn, now);
    }
    search.minContrast = MinContrast(af);

    AF_TRACE(
        af, AF_TRACE_HILL,
        "[%s-%04d] u8MinMaxAccRatio = %d, u8StartMaxAccRatio = %d, u8NowMaxAccRatio = %d, u8NowFakeMaxAccRatio = %d \n",
        search.contrast, search.climbed, search.drop, search.dropSinceTurn);
    AF_TRACE(af, AF_TRACE_HILL,
             "[%s-%04d] u32MaxAcc = %d, u32MinAcc = %d, u32StartAcc = %d, NowAcc = %d, u32FakeMaxAcc = %d \n",
             local.max.value, local.min, search.start.value, now, local.maxSinceTurn);
    AF_TRACE(af, AF_TRACE_HILL, "[%s-%04d] u8MinMaxAccRatioPeakTh = %d \n", search.minContrast);
    AF_TRACE(
        af, AF_TRACE_HILL,
        "[%s-%04d] u8MinMaxAccRatioPeakThOft = %d, u8MinMaxAccRatioPeakThSlp = %d, u16EverMinPos = %d, u16EverMaxPos = %d \n",
        setting.offset, setting.slope, af->motor.everMin, af->motor.everMax);
}

// Equal neighbours change nothing, so a flat stretch neither breaks nor extends a run of falling
// frames.
void AF_UpdateUpDownStatus(AfContext* af) {
    const auto& values = HistoryOf(af, af->settings.searchStart.filter);
    Search& search = af->search;
    if (values[0] < values[1]) {
        search.hill = Hill::Falling;
        search.risingFrames = 0;
        ++search.fallingFrames;
    } else if (values[0] > values[1]) {
        search.fallingFrames = 0;
        // The maximum already includes the newest value, so this holds only when that value equals
        // the best. After 100, 90, 95 the last value ends the fall but is not counted as rising.
        if (values[0] >= af->local.max.value) {
            search.hill = Hill::Rising;
            ++search.risingFrames;
        }
    }
    AF_TRACE(af, AF_TRACE_HILL, "[%s-%04d] eAccHillType = %d, u8AccIncCnt = %d, u8AccDecCnt = %d \n", Raw(search.hill),
             search.risingFrames, search.fallingFrames);
}

// A long run of small falls or one deep drop is enough. The rate offset lengthens only the run: 3
// frames become 4 at 25 frames per second.
bool HasFallen(const AfContext* af, u32 frames, u32 percent) {
    return af->search.fallingFrames >= frames + af->rateOffset || af->search.dropSinceTurn >= percent;
}

// Values that have only ever fallen mean that the peak lies behind the start.
bool AF_CheckPeakCandidate(AfContext* af) {
    const AfSearch& setting = af->settings.search;
    Search& search = af->search;
    // All three conditions must hold: enough contrast, a climb from the start or an earlier turn,
    // and a fall on the near side. For 100, 80, 60 the contrast is 40 but climbed is 0, so before
    // a turn this is no peak.
    search.foundPeak = search.contrast >= search.minContrast && (search.climbed != 0 || search.hasTurned) &&
                       HasFallen(af, setting.peakFallingFrames, setting.peakDrop);
    AF_TRACE(af, AF_TRACE_PEAK, "[%s-%04d] Return = %d \n", search.foundPeak);
    AF_TRACE(af, AF_TRACE_PEAK, "[%s-%04d] Condition 1: u8MinMaxAccRatio = %d, u8MinMaxAccRatioPeakTh = %d \n",
             search.contrast, search.minContrast);
    AF_TRACE(af, AF_TRACE_PEAK, "[%s-%04d] Condition 2: u8StartMaxAccRatio = %d, bEverChangeDir = %d \n",
             search.climbed, search.hasTurned);
    AF_TRACE(af, AF_TRACE_PEAK,
             "[%s-%04d] Condition 3: u8AccDecCnt = %d, u8AccDecCntPeakTh = %d, u8NowFakeMaxAccRatio = %d, "
             "u8NowFakeMaxAccRatioPeakTh = %d \n",
             search.fallingFrames, setting.peakFallingFrames + af->rateOffset, search.dropSinceTurn, setting.peakDrop);
    return search.foundPeak;
}

// Either end counts once the lens has turned. A turn made at an end does not finish the search in
// that frame, because AF_FSM_Search sets hasTurned after this check, and by the next one the lens
// has left that end.
bool AF_CheckSearchAllPos(const AfContext* af) {
    const bool searchedAll = af->search.hasTurned && af->motor.atBoundary;
    AF_TRACE(af, AF_TRACE_SEARCHED_ALL, "[%s-%04d] Return = %d \n", searchedAll);
    AF_TRACE(af, AF_TRACE_SEARCHED_ALL, "[%s-%04d] Condition 1,2: bEverChangeDir = %d, bCurPosIsBoundary = %d \n",
             af->search.hasTurned, af->motor.atBoundary);
    return searchedAll;
}

// Requiring that hasTurned is still false limits a search to one turn.
bool AF_CheckWrongDir(const AfContext* af) {
    const AfSearch& setting = af->settings.search;
    const Search& search = af->search;
    const Motor& motor = af->motor;
    // Only the end ahead counts: a search that starts at the minimum and goes up must not turn at
    // once.
    const u16 endAhead = motor.direction > 0 ? af->settings.range.maxPosition : af->settings.range.minPosition;
    const bool wrong = !search.hasTurned && (HasFallen(af, setting.wrongWayFallingFrames, setting.wrongWayDrop) ||
                                             motor.position == endAhead);
    AF_TRACE(af, AF_TRACE_DIRECTION, "[%s-%04d] Return = %d \n", wrong);
    AF_TRACE(af, AF_TRACE_DIRECTION, "[%s-%04d] Condition 0: bEverChangeDir = %d \n", search.hasTurned);
    AF_TRACE(af, AF_TRACE_DIRECTION,
             "[%s-%04d] Condition 1: u8AccDecCnt = %d, u8AccDecCntWrongDirTh = %d, u8NowFakeMaxAccRatio = %d, "
             "u8NowFakeMaxAccRatioWrongDirTh = %d \n",
             search.fallingFrames, setting.wrongWayFallingFrames + af->rateOffset, search.dropSinceTurn,
             setting.wrongWayDrop);
    AF_TRACE(af, AF_TRACE_DIRECTION, "[%s-%04d] Condition 2: u16CurPos = %d, s8Dir = %d \n", motor.position,
             motor.direction);
    return wrong;
}

// Aims a fine step beyond the best position, so that both of its sides are looked at again.
void HeadBackOverPeak(AfContext* af) {
    const AfMotorRange& range = af->settings.range;
    // The best position has to be read before the local statistics are reset below.
    const s32 best = af->local.max.position;
    // With the lens at 340, the best at 300 and a search step of 20, the target is 290. The signed
    // arithmetic lets a best position of 3 give -7, which the limit then raises to the minimum.
    af->search.peakTarget = af->motor.position >= best ? std::max<s32>(best - FineStep(af), range.minPosition)
                                                       : std::min<s32>(best + FineStep(af), range.maxPosition);
    EnterState(af, State::MovingToPeak);
    // The way back is judged by the focus filter, whose values cannot be compared with those of
    // the search filter, so the maximum starts afresh with the current sample.
    AF_Acc_ResetLocalOneValue(af);
    AF_Acc_UpdateLocalOneValue(af, af->settings.sceneChange.focusFilter);
    AF_Motor_MoveToTargetPos(af, af->search.peakTarget, FineStep(af));
}

}  // namespace

// This only prepares the search and sets no new target; the first move comes from AF_FSM_Search in
// the next frame. Resetting the seen positions drops the current one too, but
// AF_Motor_UpdateStatus adds it again then.
void AF_FSM_SearchStart(AfContext* af) {
    const AfSearchStart& setting = af->settings.searchStart;
    AF_Motor_ResetEverPos(af);
    AF_Acc_ResetLocalOneValue(af);
    AF_Acc_UpdateLocalOneValue(af, setting.filter);
    // A focus value is paired with the position of AF_ACC_DELAY frames ago, as in
    // AF_Acc_UpdateLocalOneValue. Fields not named here return to their defaults, which forgets
    // the last turn and the falling count.
    af->search = {.start = {HistoryOf(af, setting.filter).front(), af->motor.history[AF_ACC_DELAY]}};
    af->motor.step = setting.step;
    // With a turn position of 350, a lens at 200 goes up, while one at 350 or beyond goes down.
    af->motor.direction = af->motor.position < setting.turnPosition ? 1 : -1;
    EnterState(af, State::Searching);
}

// Each step uses the one before: the local maximum feeds the ratios, and ratios and falling count
// feed the checks. The peak check precedes the direction check, so a hill already climbed ends the
// search instead of turning it.
void AF_FSM_Search(AfContext* af) {
    AF_Acc_UpdateLocalOneValue(af, af->settings.searchStart.filter);
    AF_CalcAccRatio(af);
    AF_UpdateUpDownStatus(af);
    if (AF_CheckPeakCandidate(af) || AF_CheckSearchAllPos(af)) {
        HeadBackOverPeak(af);
        return;
    }
    if (AF_CheckWrongDir(af)) {
        af->motor.direction = -af->motor.direction;
        // The drop is measured anew on the other side, while local.max is kept so that the best
        // position of both sides wins.
        af->local.maxSinceTurn = 0;
        af->search.hasTurned = true;
    }
    AF_Motor_MoveByDirAndStep(af);
}

void AF_FSM_Focused(AfContext* af) {
    const u32 filter = af->settings.sceneChange.focusFilter;
    Search& search = af->search;
    AF_Acc_UpdateLocalOneValue(af, filter);
    // On arrival the target moves to the best position seen on the way. If a better one turns up
    // later, the lens is sent there too; if not, target and position stay equal and the
    // confirmation frames run down.
    if (af->motor.position == search.peakTarget) {
        search.peakTarget = af->local.max.position;
    }
    if (af->motor.position != search.peakTarget) {
        AF_Motor_MoveToTargetPos(af, search.peakTarget, FineStep(af));
    } else if (search.confirmations > 0) {
        --search.confirmations;
    } else {
        search.confirmations = kConfirmationFrames;
        // Storing the focus filter in this reference is what makes AF_CheckScene compare later
        // frames with the focused picture instead of the previous frame.
        TakeReference(af, filter, af->scene.focus);
        EnterState(af, State::Focused);
    }
}

}  // namespace vemo::af
