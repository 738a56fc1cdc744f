// Finds the mains frequency once: it tries the anti-banding for each, and keeps the one under which less moves from
// frame to frame. Bands that stand still tie, and a tie goes to 50 Hz.
#include <span>

#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// Calls with waited at 0 through 9 return early, so ten calls pass before the first setting is
// tried.
constexpr u32 kWarmUpCalls = 9;

// A setting reaches the statistics three frames after it was made, and two frames of it give a difference.
enum Phase : u32 {
    // The 60 Hz setting made in phase 1 shows in phases 4 and 5, and the 50 Hz setting made in
    // phase 3 shows in 6 and 7. Phases 4 and 6 thus only supply the rows that 5 and 7 are compared
    // with.
    kTry60Hz = 1,
    kTry50Hz = 3,
    kFirstMeasured = 4,
    kJudge60Hz = 5,
    kJudge50Hz = 7,
};

using Rows = std::array<u32, kMaxGridSide>;

// The frame rate at which neither frequency's bands stand still. AE only reports it.
u32 DetectionFrameRate(u32 frameRate) {
    constexpr u32 kRates[] = {55000, 27500, 13750};
    // The rates fall, so the first match is the highest one below the current rate: 30000 gives
    // 27500. At 13750 or less there is none, and the result is 0.
    const auto* rate = std::ranges::find_if(kRates, [=](u32 candidate) { return frameRate > candidate; });
    return rate == std::end(kRates) ? 0 : *rate;
}

Rows RowSums(const AeInputParam& input) {
    // Rows beyond the height of the grid stay zero. The cells are stored row by row, so one
    // pointer walks through them all.
    Rows rows{};
    const IspAeBlock* cell = input.statistics;
    for (u32 row = 0; row < input.gridHeight; ++row) {
        for (u32 column = 0; column < input.gridWidth; ++column) {
            rows[row] += cell++->y;
        }
    }
    return rows;
}

// A square wave that turns every `halfPeriod` rows, cut to whole periods.
s32 SquareWave(u32 row, u32 halfPeriod, u32 rowCount) {
    // With 32 rows and a half period of 5, rows 0 to 4 count +1, 5 to 9 count -1, and rows 30 and
    // 31 are left out. Whole periods have as many plus as minus rows, so a change that is equal in
    // every row cancels out.
    if (row >= AlignDown(rowCount, 2 * halfPeriod)) {
        return 0;
    }
    return row / halfPeriod % 2 == 0 ? 1 : -1;
}

void TraceSigns(u32 rowCount) {
    for (u32 halfPeriod = 1; halfPeriod <= rowCount / 2; ++halfPeriod) {
        char signs[kMaxGridSide + 1] = {};
        for (u32 row = 0; row < rowCount; ++row) {
            // The wave is -1, 0 or 1, and adding one makes it an index into the three characters.
            signs[row] = "-.+"[SquareWave(row, halfPeriod, rowCount) + 1];
        }
        CamOsPrintf("period %2u: %s\n", 2 * halfPeriod, signs);
    }
}

void TraceRows(std::span<const u32> rows) {
    for (u32 row = 0; row < rows.size(); ++row) {
        CamOsPrintf("row[%02d] = %-6d\n", row, rows[row]);
    }
}

// How strongly the change since the last frame looks like bands, of any height.
u32 BandAmplitude(const AeContext* ae, const Rows& rows, const char* caller) {
    const Rows& previous = ae->oneShotFlicker.previousRows;
    const u32 rowCount = ae->input->gridHeight;
    const bool trace = Has(ae, AE_TRACE_FLICKER_SUMS);
    // The unsigned difference wraps when a row got darker, and the cast turns it back into a
    // negative number.
    const auto change = [&](u32 row) { return static_cast<s32>(rows[row] - previous[row]); };
    if (trace) {
        CamOsPrintf("[%s] FlickerDetectACC[0] = \n", caller);
        TraceRows({rows.data(), rowCount});
        CamOsPrintf("[%s] FlickerDetectACC[1] = \n", caller);
        TraceRows({previous.data(), rowCount});
        CamOsPrintf("[%s] FlickerDetectAmp diff mode = \n", caller);
        for (u32 row = 0; row < rowCount; ++row) {
            CamOsPrintf("diff[%02d] = %-6d\n", row, change(row));
        }
        CamOsPrintf("[%s] FlickerDetectAmp = \n", caller);
    }

    u32 amplitude = 0;
    // Every band height from one row to half the grid is tried, and the absolute sums are added
    // up. The height of the bands needn't be known, and bands that are dark first count as much as
    // bands that are bright first.
    for (u32 halfPeriod = 1; halfPeriod <= rowCount / 2; ++halfPeriod) {
        s32 correlation = 0;
        for (u32 row = 0; row < rowCount; ++row) {
            correlation += SquareWave(row, halfPeriod, rowCount) * change(row);
        }
        amplitude += Abs(correlation);
        VEMO_LOG_IF(trace, "acc[%02d] = %-6d, amplitude = %u\n", halfPeriod, correlation, amplitude);
    }
    return amplitude;
}

void TrySetting(AeContext* ae, u32 frequency) {
    // Only the active settings are changed for a trial. The pending ones follow in Decide, when
    // the answer is known.
    ae->settings.flickerFrequency = frequency;
    ae->updateRequested = true;
}

void Decide(AeContext* ae, const char* caller) {
    OneShotFlicker& state = ae->oneShotFlicker;
    const bool is60Hz = state.amplitude60Hz < state.amplitude50Hz;
    // Both copies get the result, so that they agree on the frequency, and manual mode keeps it
    // fixed.
    for (Settings* settings : {&ae->settings, &ae->pending}) {
        settings->flickerFrequency = is60Hz ? AE_FLICKER_60HZ : AE_FLICKER_50HZ;
        settings->flickerMode = AE_FLICKER_MANUAL;
    }
    ae->updateRequested = true;
    CamOsPrintf("[%s] HZ = %d\n", caller, is60Hz ? 60 : 50);
    // Measure keeps the smallest amplitude it has seen, so both must be cleared or an old result
    // would win in the next run.
    state.amplitude60Hz = state.amplitude50Hz = OneShotFlicker::kNoAmplitude;
    state.requested = false;
    state.phase = kTry60Hz;
}

void Measure(AeContext* ae, const char* caller) {
    OneShotFlicker& state = ae->oneShotFlicker;
    const Rows rows = RowSums(*ae->input);
    const u32 amplitude = BandAmplitude(ae, rows, caller);
    if (state.phase == kJudge60Hz || state.phase == kJudge50Hz) {
        u32& least = state.phase == kJudge60Hz ? state.amplitude60Hz : state.amplitude50Hz;
        // With this flag, an amplitude of zero is taken as no evidence rather than as a perfect
        // result, and the trial goes back to making the setting. Without it, zero is the best
        // score possible.
        if (amplitude == 0 && Has(ae, AE_FLICKER_NEEDS_AMPLITUDE)) {
            least = OneShotFlicker::kNoAmplitude;
            state.phase = state.phase == kJudge60Hz ? kTry60Hz : kTry50Hz;
            return;
        }
        least = std::min(least, amplitude);
    }
    // The old rows are replaced only after BandAmplitude has compared with them.
    state.previousRows = rows;
    CamOsPrintf("\n[%s] avg = %u, avg60 = %u, avg50 = %u, RegreshCnt = %u\n", caller, amplitude, state.amplitude60Hz,
                state.amplitude50Hz, state.phase);
    if (state.phase == kJudge50Hz) {
        Decide(ae, caller);
    } else {
        ++state.phase;
    }
}

}  // namespace

s32 AE_FlickerFrequencyDetect(AeContext* ae) {
    OneShotFlicker& state = ae->oneShotFlicker;
    CamOsPrintf("[%s] Frame Counts (Current/Delay) = (%2d,%2d), FPS - (Current,Deband) = (%6d,%6d)\n", __func__,
                state.waited, state.phase, ae->frameRate, DetectionFrameRate(ae->frameRate));
    if (state.waited <= kWarmUpCalls) {
        ++state.waited;
        return 0;
    }
    // From phase 4 on, Measure moves the phase itself, so the increment at the end of this
    // function must not run as well.
    if (state.phase >= kFirstMeasured) {
        Measure(ae, __func__);
        return 0;
    }
    if (state.phase == kTry60Hz) {
        TrySetting(ae, AE_FLICKER_60HZ);
        CamOsPrintf("[%s] Get Acc - frame counts (60Hz/50Hz) = (%2d,%2d)\n", __func__, kJudge60Hz, kJudge50Hz);
    } else if (state.phase == kTry50Hz) {
        TrySetting(ae, AE_FLICKER_50HZ);
        if (Has(ae, AE_TRACE_FLICKER_SIGNS)) {
            TraceSigns(ae->input->gridHeight);
        }
    }
    // Phase 2 makes no setting and only lets a frame pass.
    ++state.phase;
    return 0;
}

}  // namespace vemo::ae
