// One frame of auto-focus, and the two algorithms that it can run.
#include "base/math.h"
#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

// Below each of these frame rates the search thresholds rise by one frame more.
constexpr u32 kSlowFramesPerSecond = 30;
constexpr u32 kVerySlowFramesPerSecond = 20;

// Both tests are strict and their results add up: 30 frames per second gives 0, 25 gives 1 and 15
// gives 2.
u8 RateOffset(u32 framesPerSecond) {
    return (framesPerSecond < kSlowFramesPerSecond) + (framesPerSecond < kVerySlowFramesPerSecond);
}

// The order matters: the lens position enters the motor history first, then the window values are
// read, and only then can AF_Acc_UpdateOneValue average them. `input.control` and
// `input.statistics` must not be null, which DoAf has checked.
void AF_UpdateInputParameters(AfContext* af, const AfInputParam& input) {
    AF_TRACE_AT(af, AF_TRACE_INPUT, 2111, "[%s-%04d] fps = %d, CurPos = %d \n", input.frameRate, input.position);
    af->debug = input.control->debug;
    af->rateOffset = RateOffset(input.frameRate);
    AF_Motor_UpdateStatus(af, input.position);
    AF_Acc_UpdateAllValue(af, input.statistics);
    AF_Acc_UpdateOneValue(af);
}

// Sweeps the whole range once and parks at the sharpest position.
void AF_ALGO_OneShot(AfContext* af) {
    const AfMotorRange& range = af->settings.range;
    Motor& motor = af->motor;
    // Both phase changes come before the switch, so a frame that arrives at an end already acts in
    // the new phase. The resets keep values from before the sweep from competing for the maximum.
    if (af->sweep == SweepPhase::Rewinding && motor.position == range.minPosition) {
        af->sweep = SweepPhase::Sweeping;
        AF_Acc_ResetHistOneValue(af);
        AF_Acc_ResetLocalOneValue(af);
    }
    if (af->sweep == SweepPhase::Sweeping && motor.position == range.maxPosition) {
        af->sweep = SweepPhase::Done;
    }

    switch (af->sweep) {
    case SweepPhase::Rewinding:
        AF_TRACE(af, AF_TRACE_ONE_SHOT, "[%s-%04d] move to min motor position, u16MinMotorPos = %d, u16CurPos = %d \n",
                 range.minPosition, motor.position);
        AF_Motor_MoveToTargetPos(af, range.minPosition, range.maxStep);
        break;
    case SweepPhase::Sweeping:
        AF_TRACE(af, AF_TRACE_ONE_SHOT,
                 "[%s-%04d] move from min motor position to max motor position, u16CurPos = %d \n", motor.position);
        // The history must be shifted first, because AF_Acc_UpdateLocalOneValue reads its newest
        // entry.
        AF_Acc_UpdateHistOneValue(af);
        AF_Acc_UpdateLocalOneValue(af, af->settings.oneShot.filter);
        motor.direction = 1;
        motor.step = af->settings.oneShot.step;
        // The target is clamped to the range, so the sweep lands exactly on the end that the test
        // above waits for: from 690 with a step of 20 and a maximum of 700, it goes to 700.
        AF_Motor_MoveByDirAndStep(af);
        break;
    case SweepPhase::Done:
        AF_TRACE(af, AF_TRACE_ONE_SHOT, "[%s-%04d] move to max acc position, u16MaxAccPos = %d, u16CurPos = %d \n",
                 af->local.max.position, motor.position);
        // This runs again in each later frame and covers at most maxStep at a time. Once the lens
        // is there, target and position are equal and DoAf reports no move.
        AF_Motor_MoveToTargetPos(af, af->local.max.position, range.maxStep);
        break;
    }
}

void AF_ALGO_Continuous(AfContext* af) {
    const AfMotorRange& range = af->settings.range;
    Motor& motor = af->motor;
    // Neither this case nor the next records focus values, so this algorithm adds to the history
    // only when the lens is in range and where it was sent.
    if (!motor.inRange) {
        AF_TRACE(af, AF_TRACE_CONTINUOUS,
                 "[%s-%04d] current position is out of range, move to nearest position in range \n");
        // The lens is known to be out of range, so if it is not below the minimum it must be above
        // the maximum.
        const u16 nearerEnd = motor.position < range.minPosition ? range.minPosition : range.maxPosition;
        AF_Motor_MoveToTargetPos(af, nearerEnd, range.maxStep);
        return;
    }
    if (motor.position != motor.target) {
        AF_TRACE(af, AF_TRACE_CONTINUOUS,
                 "[%s-%04d] motor has not reach previous target position, move to previous target position again \n");
        AF_Motor_MoveToTargetPos(af, motor.target, range.maxStep);
        return;
    }

    AF_Acc_UpdateHistOneValue(af);
    if (AF_CheckScene(af)) {
        AF_TRACE(af, AF_TRACE_CONTINUOUS, "[%s-%04d] AF_CheckScene == 1 \n");
        // AF_FSM_SearchStart moves the state on to Searching itself, and the climb begins with the
        // next frame.
        EnterState(af, State::SearchStart);
        AF_FSM_SearchStart(af);
        return;
    }
    AF_TRACE(af, AF_TRACE_CONTINUOUS, "[%s-%04d] eFSMState = %d \n", Raw(af->state));
    switch (af->state) {
    case State::SearchStart:
        AF_FSM_SearchStart(af);
        break;
    case State::Searching:
        AF_FSM_Search(af);
        break;
    case State::MovingToPeak:
        AF_FSM_Focused(af);
        break;
    case State::Unstable:
    case State::Focused:
        // The target already equals the position here, as the check above returns otherwise, so
        // the lens stays where it is.
        motor.step = 0;
        break;
    }
}

// A manual position is stored directly, without the clamping and step limit that Move applies. A
// combination of mode and algorithm that matches no branch leaves the target as it was.
void ChooseTarget(AfContext* af) {
    const AfAttr& attr = af->settings.attr;
    if (attr.mode == AF_MODE_MANUAL) {
        af->motor.target = attr.manualPosition;
    } else if (attr.mode == AF_MODE_AUTO && attr.algorithm == AF_ALGORITHM_ONE_SHOT) {
        AF_ALGO_OneShot(af);
    } else if (attr.mode == AF_MODE_AUTO && attr.algorithm == AF_ALGORITHM_CONTINUOUS) {
        AF_ALGO_Continuous(af);
    }
}

}  // namespace
}  // namespace vemo::af

// Each path returns 0, so the result does not tell whether the frame was used. The two early
// returns leave `*output` unwritten.
s32 DoAf(AfContext* af, AfInputParam* input, AfOutputParam* output) {
    if (!input->control || !input->control->run || !input->statistics) {
        return 0;
    }
    // Only frames that pass the check above are counted: with 2, the next two of them are dropped
    // unmeasured and the third is processed.
    if (af->framesToSkip > 0) {
        --af->framesToSkip;
        return 0;
    }
    vemo::af::AF_UpdateInputParameters(af, *input);
    // Pausing stops the choice of a target but not the measuring, so window values and motor
    // history stay current. The output then still compares the last target with the present
    // position.
    if (!af->settings.attr.paused) {
        vemo::af::ChooseTarget(af);
    }
    *output = {af->motor.target != af->motor.position, af->motor.target};
    AF_TRACE_AT(af, AF_TRACE_OUTPUT, 2139, "[%s-%04d] Change_Motor = %d, FocusPos = %d \n", output->moveMotor,
                output->targetPosition);
    return 0;
}
