// Where the lens is, where it has been, and where it goes next.
#include "base/math.h"
#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

void AF_Motor_UpdateHistPos(Motor& motor) {
    // Newest first, so index AF_ACC_DELAY is the position that many frames ago.
    std::shift_right(motor.history.begin(), motor.history.end(), 1);
    motor.history.front() = motor.position;
}

void AF_Motor_UpdateEverPos(Motor& motor) {
    motor.everMin = std::min(motor.everMin, motor.position);
    motor.everMax = std::max(motor.everMax, motor.position);
}

// Sets only the target; the position changes when a later frame reports it. The sum is signed, so
// 10 - 30 gives -20 and is raised to the minimum instead of wrapping.
void Move(AfContext* af, s32 distance) {
    const AfMotorRange& range = af->settings.range;
    const s32 target = af->motor.position + af->motor.direction * distance;
    af->motor.target = std::min<s32>(std::max<s32>(target, range.minPosition), range.maxPosition);
}

}  // namespace

void AF_Motor_UpdateStatus(AfContext* af, u16 position) {
    const AfMotorRange& range = af->settings.range;
    Motor& motor = af->motor;
    motor.position = position;
    motor.inRange = position >= range.minPosition && position <= range.maxPosition;
    motor.atBoundary = position == range.minPosition || position == range.maxPosition;
    AF_Motor_UpdateHistPos(motor);
    AF_Motor_UpdateEverPos(motor);
}

// The extremes are swapped on purpose: the first position in range replaces both. After 300 each
// is 300 and the distance seen is 0.
void AF_Motor_ResetEverPos(AfContext* af) {
    af->motor.everMin = af->settings.range.maxPosition;
    af->motor.everMax = af->settings.range.minPosition;
}

// Overwrites motor.direction. From 100 to 400 with a limit of 50 the target is 150, so callers
// repeat the call until the lens arrives.
void AF_Motor_MoveToTargetPos(AfContext* af, u16 destination, u16 maxStep) {
    Motor& motor = af->motor;
    motor.direction = destination >= motor.position ? 1 : -1;
    Move(af, std::min(AbsDiff(destination, motor.position), maxStep));
}

void AF_Motor_MoveByDirAndStep(AfContext* af) {
    Move(af, std::min(af->motor.step, af->settings.range.maxStep));
}

}  // namespace vemo::af
