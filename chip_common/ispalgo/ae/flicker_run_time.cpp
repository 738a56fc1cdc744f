// Watches a stable picture for bands of the frequency that anti-banding is not set for. Such bands roll, and are back
// in place after a known number of frames; a part of the picture that leaves a reference and returns to it just then
// counts against the assumed frequency.
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

constexpr u32 kGroups = RunTimeFlicker::kGroups;
// The width of a group follows from the largest grid and not from the current one, so on a narrow
// grid the last groups can be empty.
constexpr u32 kGroupColumns = kMaxGridSide / kGroups;
constexpr u32 kMaxPeriodFrames = 30;
constexpr u32 kSettlingFrames = 2;
constexpr u32 kRowNoise = 2;
// Starting value for the minimum, to be replaced by the first amplitude below it.
constexpr u32 kAboveAnyAmplitude = 65536;
constexpr u32 kFullScore = 100;

using Amplitudes = std::array<u32, kGroups>;

u32 FramesUntilBandsReturn(u32 flickerHz, u32 framesPerSecond) {
    u32 frames = 1;
    // Looks for the first frame count in which the light completes a whole number of flickers. For
    // 100 Hz at 30 frames per second that is 3, as 300 divides by 30. The search stops at 30
    // frames, and a frame rate of zero must be kept out by the caller.
    while (frames < kMaxPeriodFrames && flickerHz * frames % framesPerSecond != 0) {
        ++frames;
    }
    return frames;
}

void DropReference(RunTimeFlicker& state) {
    state.referenceValid = false;
    state.active = false;
    // Frame zero also restarts the settling time in WaitForPictureToSettle.
    state.frame = 0;
}

// Sums each row of each group of columns, and gives how far each group is from the reference.
Amplitudes MeasureGroups(RunTimeFlicker& state, const AeInputParam& input) {
    Amplitudes amplitudes{};
    for (u32 group = 0; group < kGroups; ++group) {
        // For a group that lies beyond the grid, the column loop doesn't run and its sums are
        // zero.
        const u32 end = std::min((group + 1) * kGroupColumns, input.gridWidth);
        for (u32 row = 0; row < input.gridHeight; ++row) {
            u32 sum = 0;
            for (u32 column = group * kGroupColumns; column < end; ++column) {
                sum += input.statistics[row * input.gridWidth + column].y;
            }
            state.current[group][row] = sum;
            // Differences of up to 2 in a row count as noise: 1 gives 0, and 7 gives 5. Taking the
            // larger value first keeps the unsigned subtraction from wrapping.
            amplitudes[group] += std::max(AbsDiff(sum, state.reference[group][row]), kRowNoise) - kRowNoise;
        }
    }
    return amplitudes;
}

void WaitForPictureToSettle(RunTimeFlicker& state) {
    // The third call ends the wait. referenceValid then means only that a reference may be taken;
    // with frame at zero, the next call takes it.
    if (++state.frame > kSettlingFrames) {
        state.active = false;
        state.referenceValid = true;
        state.frame = state.cycles = state.detections = state.badScores = 0;
    }
}

void TakeReference(RunTimeFlicker& state) {
    // MeasureGroups has just filled current from this frame, so it has to run before this.
    state.reference = state.current;
    state.maxAmplitude.fill(0);
    state.minAmplitude.fill(kAboveAnyAmplitude);
    state.frame = 1;
}

// With a period of 2, the first frame is the only one between the reference and the return, so it
// must count or the extremes would stay at their starting values.
void TrackExtremes(RunTimeFlicker& state, const Amplitudes& amplitudes) {
    // In a long cycle the bands have hardly moved by the first frame.
    if (state.frame > 1 || state.period <= 2) {
        for (u32 group = 0; group < kGroups; ++group) {
            state.maxAmplitude[group] = std::max(state.maxAmplitude[group], amplitudes[group]);
            state.minAmplitude[group] = std::min(state.minAmplitude[group], amplitudes[group]);
        }
    }
    ++state.frame;
}

void SwitchFrequency(AeContext* ae) {
    Settings& settings = ae->settings;
    RunTimeFlicker& state = ae->runTimeFlicker;
    // The new frequency is chosen from the old assumption, so this must come before the flag is
    // flipped.
    settings.flickerFrequency = settings.flickerEx.assumes50Hz ? AE_FLICKER_60HZ : AE_FLICKER_50HZ;
    ae->pending.flickerEx.assumes50Hz = settings.flickerEx.assumes50Hz = !settings.flickerEx.assumes50Hz;
    DropReference(state);
    state.score = kFullScore;
    state.badScores = 0;
    // Forces the period to be worked out again on the next call, as the frequency to watch for has
    // changed too.
    state.framesPerSecond = 0;
    ae->updateRequested = true;
}

void Score(AeContext* ae) {
    const AeFlickerExParam& param = ae->settings.flickerEx;
    RunTimeFlicker& state = ae->runTimeFlicker;
    // With 4 cycles and detections in half of all groups, 100 * detections / kGroups / cycles is
    // 50, and the score is 50. CloseCycle has raised cycles before calling, so it is never zero
    // here.
    state.score = kFullScore - kFullScore * state.detections / kGroups / state.cycles;
    state.active = true;
    state.detections = state.cycles = 0;
    if (param.scoreOnly) {
        return;
    }
    // A score equal to the threshold is already bad. Bad scores must come in a row to switch the
    // frequency, because one good score clears the count.
    if (state.score > param.scoreThreshold) {
        state.badScores = 0;
    } else if (++state.badScores >= param.validTimes) {
        SwitchFrequency(ae);
    }
}

void CloseCycle(AeContext* ae, const Amplitudes& amplitudes) {
    const AeFlickerExParam& param = ae->settings.flickerEx;
    RunTimeFlicker& state = ae->runTimeFlicker;
    // A higher sensitivity asks for a smaller swing. At 90 the swing is 10, so a group with an
    // amplitude of 5 now, and of 8 to 20 during the cycle, counts: 5 is below 8, and 15 is below
    // 20.
    const u32 minSwing = 100 - param.amplitudeSensitivity;
    for (u32 group = 0; group < kGroups; ++group) {
        state.detections +=
            amplitudes[group] < state.minAmplitude[group] && amplitudes[group] + minSwing < state.maxAmplitude[group];
    }
    VEMO_LOG_IF(Has(ae, AE_TRACE_RUNTIME_FLICKER), "\n====== DetectedCnt:%u =======", state.detections);
    if (++state.cycles >= param.refreshCycles) {
        Score(ae);
    }
    // The next call takes a fresh reference, so slow changes in the scene don't build up over many
    // cycles.
    state.frame = 0;
}

}  // namespace

s32 AE_FlickerFrequencyDetect_RunTimeMode(AeContext* ae) {
    RunTimeFlicker& state = ae->runTimeFlicker;
    // While AE is still moving, the exposure itself changes the rows, so the reference is
    // worthless.
    if (!ae->convergence.stable) {
        DropReference(state);
        return 0;
    }
    const u32 framesPerSecond = RoundedQuotient(ae->frameRate, 1000);
    // A rate that rounds to zero would be a divisor in FramesUntilBandsReturn.
    if (framesPerSecond == 0) {
        return 0;
    }
    if (framesPerSecond != state.framesPerSecond) {
        // Lamps flicker at twice the mains frequency. With anti-banding set for 60 Hz, the bands
        // to look for come from 50 Hz mains, at 100 Hz.
        const u32 otherFlickerHz = ae->settings.flickerFrequency == AE_FLICKER_60HZ ? 100 : 120;
        state.period = FramesUntilBandsReturn(otherFlickerHz, framesPerSecond);
        state.framesPerSecond = framesPerSecond;
        DropReference(state);
    }
    // Bands that stand still cannot be told from the scene.
    if (state.period == 1) {
        state.active = false;
        return 0;
    }

    const Amplitudes amplitudes = MeasureGroups(state, *ae->input);
    // The order matters: frame 0 also divides by the period without remainder, so it must be
    // caught before the test that closes a cycle.
    if (!state.referenceValid) {
        WaitForPictureToSettle(state);
    } else if (state.frame == 0) {
        TakeReference(state);
    } else if (state.frame % state.period == 0) {
        CloseCycle(ae, amplitudes);
    } else {
        TrackExtremes(state, amplitudes);
    }
    return 0;
}

}  // namespace vemo::ae
