// Tells a change of scene from the changes that moving the lens causes.
#include "base/math.h"
#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

// A change from 0 to any other value is a difference of 100 percent. Since the comparisons are
// strict, a limit of 100 could never be exceeded, but one of 99 can.
constexpr u32 kMaxPercent = 99;

struct Thresholds {
    u32 difference;
    u32 count;
};

u32 WindowCount(const AfContext* af) {
    return af->settings.weight.windowsAcross * af->settings.weight.windowsDown;
}

void TraceDifferences(const AfContext* af, const WindowValues& values, const WindowValues& reference,
                      const char* caller) {
    constexpr u32 kBands = 6;
    u32 counts[kBands] = {};
    ForEachWindow(af, [&](u32 i) {
        // The 1 in the maximum avoids a division by zero when both values are 0.
        const u32 percent = MulDiv(100, AbsDiff(values[i], reference[i]), std::max({values[i], reference[i], 1u}));
        // Everything from 50 percent up falls into the last band: 73 gives 7, which is cut to 5.
        ++counts[std::min(percent / 10, kBands - 1)];
    });
    const auto share = [&](u32 band) { return 100 * counts[band] / std::max(WindowCount(af), 1u); };
    CamOsPrintf(
        "[%s-%04d] u16CurPos = %03d, [Diff(%%): Cnt(%%)] 0~9: %02d,%02d; 10~19: %02d,%02d; 20~29: %02d,%02d; "
        "30~39: %02d,%02d; 40~49: %02d,%02d; >50: %02d \n",
        caller, __LINE__, af->motor.position, counts[0], share(0), counts[1], share(1), counts[2], share(2), counts[3],
        share(3), counts[4], share(4), share(5));
}

// Counts the windows whose difference, relative to the larger of the two values, exceeds one
// limit, and tests whether their number exceeds the other.
bool AF_Acc_CheckUnstable(const AfContext* af, const WindowValues& values, const WindowValues& reference,
                          Thresholds percent) {
    const u64 differencePercent = std::min(percent.difference, kMaxPercent);
    u32 changed = 0;
    ForEachWindow(af, [&](u32 i) {
        // Multiplying out avoids a division, and two zeros count as unchanged. For 100 and 80 it
        // compares 2000 with the limit times 100: a limit of 15 is exceeded, one of 20 is not.
        changed += u64{100} * AbsDiff(values[i], reference[i]) > differencePercent * std::max(values[i], reference[i]);
    });
    if (af->debug & AF_TRACE_INSTABILITY) {
        TraceDifferences(af, values, reference, __func__);
    }
    // The share is rounded down: of 10 windows at 25 percent the limit is 2, so a third changed
    // window is needed.
    return changed > WindowCount(af) * std::min(percent.count, kMaxPercent) / 100;
}

struct Changes {
    bool luma;
    bool sharpness;
};

// The reference must have been taken with the same filter, or its sharpness values are not
// comparable.
Changes Compare(const AfContext* af, const Reference& reference, u32 filter, Thresholds luma, Thresholds sharpness) {
    return {AF_Acc_CheckUnstable(af, AF_Acc_GetAccPtr(af, AF_FILTER_LUMA), reference.luma, luma),
            AF_Acc_CheckUnstable(af, AF_Acc_GetAccPtr(af, filter), reference.values, sharpness)};
}

// The further the lens has just moved, the more the picture may differ.
Changes SincePreviousFrame(const AfContext* af) {
    const AfSceneChange& setting = af->settings.sceneChange;
    // Uses the positions that belong to the two measurements compared, not the latest ones. If
    // they are 120 and 100, an offset of 10 with a slope of 2 allows 50 percent.
    const u32 moved = AbsDiff(af->motor.history[AF_ACC_DELAY], af->motor.history[AF_ACC_DELAY + 1]);
    const auto percent = [=](AfSlopedPercent sloped) { return sloped.offset + moved * sloped.slope; };
    return Compare(af, af->scene.previous, setting.previousFilter,
                   {percent(setting.lumaDifference), percent(setting.lumaCount)},
                   {percent(setting.filterDifference), percent(setting.filterCount)});
}

Changes SinceFocus(const AfContext* af) {
    const AfSceneChange& setting = af->settings.sceneChange;
    return Compare(af, af->scene.focus, setting.focusFilter, {setting.focusLumaDifference, setting.focusLumaCount},
                   {setting.focusFilterDifference, setting.focusFilterCount});
}

// Without a filter the reference no longer counts as a focus in AF_CheckScene. Its zeros differ by
// 100 percent from any window that is not 0, so a comparison with it tends to report a change.
void Forget(Reference& reference) {
    reference.filter = Reference::kNone;
    reference.luma.fill(0);
    reference.values.fill(0);
}

}  // namespace

// Copies the window values, so the reference outlasts the next frame's measurements.
void TakeReference(const AfContext* af, u32 filter, Reference& reference) {
    reference.filter = filter;
    reference.luma = AF_Acc_GetAccPtr(af, AF_FILTER_LUMA);
    reference.values = AF_Acc_GetAccPtr(af, filter);
}

void AF_Acc_ResetPreAllValue(AfContext* af) {
    Forget(af->scene.previous);
}

void AF_Acc_ResetFocusAllValue(AfContext* af) {
    Forget(af->scene.focus);
}

// Returns true in the one frame in which a scene that had changed has been still for the set
// number of frames. That result is what starts a new search in AF_ALGO_Continuous.
bool AF_CheckScene(AfContext* af) {
    const AfSceneChange& setting = af->settings.sceneChange;
    SceneWatch& scene = af->scene;
    // Only one comparison is made per frame: with the focused picture if there is one for the
    // current focus filter, otherwise with the previous frame. The other result stays all false.
    const bool hasFocus = scene.focus.filter == setting.focusFilter;
    const Changes moving = hasFocus ? Changes{} : SincePreviousFrame(af);
    const Changes drifted = hasFocus ? SinceFocus(af) : Changes{};
    // Must follow the comparison above, or the frame would be compared with itself.
    TakeReference(af, setting.previousFilter, scene.previous);

    scene.unstable = moving.luma || moving.sharpness || drifted.luma || drifted.sharpness;
    if (scene.unstable) {
        scene.everUnstable = true;
        scene.stableFrames = 0;
        // The focused picture is out of date now, so the following frames are compared with each
        // other until the next focus.
        AF_Acc_ResetFocusAllValue(af);
        if (af->state != State::Unstable) {
            EnterState(af, State::Unstable);
        }
    } else {
        ++scene.stableFrames;
    }
    // The counter keeps rising in a still scene, so the test for equality and the clearing of
    // everUnstable prevent a second report.
    const bool cameToRest = scene.everUnstable && scene.stableFrames == setting.stableFrames;
    if (cameToRest) {
        scene.everUnstable = false;
    }

    AF_TRACE(af, AF_TRACE_SCENE, "[%s-%04d] Return = %d \n", cameToRest);
    AF_TRACE(af, AF_TRACE_SCENE,
             "[%s-%04d] bCurUnstable = %d, bEverUnstable = %d, u8StableCnt = %d, u8StableCntTh = %d \n", scene.unstable,
             scene.everUnstable, scene.stableFrames, setting.stableFrames);
    AF_TRACE(
        af, AF_TRACE_SCENE,
        "[%s-%04d] bPreAeAccUnstable = %d, bPreAfAccUnstable = %d, bFocusAeAccUnstable = %d, bFocusAfAccUnstable = %d \n",
        moving.luma, moving.sharpness, drifted.luma, drifted.sharpness);
    return cameToRest;
}

}  // namespace vemo::af
