// Creating and releasing a context.
#include "base/math.h"
#include "base/memory.h"
#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

constexpr u16 kDefaultMaxPosition = 700;
// For a motor with steps from 1 to 30 the default gives way to 30; with a minimum step of 60 and a
// larger maximum it becomes 60.
constexpr u16 kDefaultMaxStep = 50;

// A position that the motor cannot reach would be waited for forever.
AfMotorRange DefaultRange(const AfMotorRange& hardware) {
    // A motor that runs from 0 to 1000 gets 0 to 700. One that runs from 800 to 1000 keeps its own
    // maximum, since a limit of 700 would lie below its minimum.
    const bool defaultIsReachable = hardware.minPosition < kDefaultMaxPosition;
    return {
        .minPosition = hardware.minPosition,
        .maxPosition = defaultIsReachable ? std::min(hardware.maxPosition, kDefaultMaxPosition) : hardware.maxPosition,
        .minStep = hardware.minStep,
        .maxStep = std::min(std::max(kDefaultMaxStep, hardware.minStep), hardware.maxStep),
    };
}

void AF_InitParameters(AfContext* af, const AfMotorInfo& info) {
    // Unreasonable values are only logged; setup goes on with them, saturated to 16 bits.
    if (info.maxPosition == 0 || info.maxStep == 0 || info.initialPosition < info.minPosition ||
        info.initialPosition > info.maxPosition) {
        AF_LOG_AT(1893, "[%s-%04d] Error!! Initial motor parameters got from motor driver are unreasonable. \n");
        AF_LOG_AT(1894,
                  "[%s-%04d] InitPos = %d, MinMotorPos = %d, MaxMotorPos = %d, MinMotorStep = %d, MaxMotorStep = %d \n",
                  info.initialPosition, info.minPosition, info.maxPosition, info.minStep, info.maxStep);
    }
    Motor& motor = af->motor;
    motor.hardware = {Saturate<u16>(info.minPosition), Saturate<u16>(info.maxPosition), Saturate<u16>(info.minStep),
                      Saturate<u16>(info.maxStep)};
    // Equal values mean that no move is pending when the first frame arrives.
    motor.position = motor.target = Saturate<u16>(info.initialPosition);
    motor.step = motor.hardware.minStep;

    ResetHardwareSettings(af);
    af->settings.range = DefaultRange(motor.hardware);
    std::ranges::fill(af->settings.weight.weights, UINT8_MAX);
    // Both resets read settings.range, so they must follow its assignment.
    AF_Motor_ResetEverPos(af);
    AF_Acc_ResetLocalOneValue(af);
}

}  // namespace
}  // namespace vemo::af

// The caller owns the returned context and hands it back through AfRelease. On failure the result
// is null and `*output` is not written.
AfContext* AfInit(CfgDbgBuf*, AfMotorInfo* motor, AfInputParam*, AfOutputParam* output) {
    AfContext* af = vemo::New<AfContext>().Leak();
    if (!af) {
        return nullptr;
    }
    vemo::af::AF_InitFuncPtr(af);
    vemo::af::AF_InitParameters(af, *motor);
    *output = {0, motor->initialPosition};
    return af;
}

s32 AfRelease(AfContext* af) {
    vemo::Delete(af);
    return 0;
}
