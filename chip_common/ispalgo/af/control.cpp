// The requests.
#include <type_traits>

#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

// One of the ISP's settings.
template <auto kMember>
struct Hardware {
    using Record = std::remove_reference_t<decltype(HardwareSettings{}.*kMember)>;

    // The result says that the ISP itself was not programmed.
    static s32 Set(AfContext* af, const Record* setting) {
        // The record is stored although the result is -1, so a caller must not take that result as
        // a refusal. The stored ROI mode also matters here: pAF_SetAccWeight checks its rows
        // against it.
        af->hardware.*kMember = *setting;
        return -1;
    }
    // Returns the record last stored, or zeros after a reset, rather than anything read from the
    // ISP.
    static s32 Get(AfContext* af, Record* setting) {
        *setting = af->hardware.*kMember;
        return 0;
    }
    // Goes through Set and drops its constant -1, which carries no information for a reset.
    static void Reset(AfContext* af) {
        const Record zero{};
        Set(af, &zero);
    }
};

// Each name is a constant pointer to one instantiation, so its parameter has the record type of
// that very member. A wrong pairing of slot and member is then a compile error wherever the record
// types differ.
constexpr auto pAF_SetHWRoiMode = Hardware<&HardwareSettings::roiMode>::Set;
constexpr auto pAF_GetHWRoiMode = Hardware<&HardwareSettings::roiMode>::Get;
constexpr auto pAF_SetHWWin = Hardware<&HardwareSettings::windows>::Set;
constexpr auto pAF_GetHWWin = Hardware<&HardwareSettings::windows>::Get;
constexpr auto pAF_SetHWFilterAttr = Hardware<&HardwareSettings::filterAttr>::Set;
constexpr auto pAF_GetHWFilterAttr = Hardware<&HardwareSettings::filterAttr>::Get;
constexpr auto pAF_SetHWFilterSq = Hardware<&HardwareSettings::filterSq>::Set;
constexpr auto pAF_GetHWFilterSq = Hardware<&HardwareSettings::filterSq>::Get;
constexpr auto pAF_SetHWYParam = Hardware<&HardwareSettings::yParam>::Set;
constexpr auto pAF_GetHWYParam = Hardware<&HardwareSettings::yParam>::Get;
constexpr auto pAF_SetHWSource = Hardware<&HardwareSettings::source>::Set;
constexpr auto pAF_GetHWSource = Hardware<&HardwareSettings::source>::Get;
constexpr auto pAF_SetHWPreFilter = Hardware<&HardwareSettings::preFilter>::Set;
constexpr auto pAF_GetHWPreFilter = Hardware<&HardwareSettings::preFilter>::Get;
constexpr auto pAF_SetHWYMap = Hardware<&HardwareSettings::yMap>::Set;
constexpr auto pAF_GetHWYMap = Hardware<&HardwareSettings::yMap>::Get;
constexpr auto pAF_SetHWLdg = Hardware<&HardwareSettings::ldg>::Set;
constexpr auto pAF_GetHWLdg = Hardware<&HardwareSettings::ldg>::Get;

// Unlike the setters, these share one signature whatever the member, which lets
// ResetHardwareSettings walk them in a loop.
constexpr auto hal_AF_InitParameters_HWRoiMode = Hardware<&HardwareSettings::roiMode>::Reset;
constexpr auto hal_AF_InitParameters_HWWin = Hardware<&HardwareSettings::windows>::Reset;
constexpr auto hal_AF_InitParameters_HWFilterAttr = Hardware<&HardwareSettings::filterAttr>::Reset;
constexpr auto hal_AF_InitParameters_HWFilterSq = Hardware<&HardwareSettings::filterSq>::Reset;
constexpr auto hal_AF_InitParameters_HWYParam = Hardware<&HardwareSettings::yParam>::Reset;
constexpr auto hal_AF_InitParameters_HWSource = Hardware<&HardwareSettings::source>::Reset;
constexpr auto hal_AF_InitParameters_HWPreFilter = Hardware<&HardwareSettings::preFilter>::Reset;
constexpr auto hal_AF_InitParameters_HWYMap = Hardware<&HardwareSettings::yMap>::Reset;
constexpr auto hal_AF_InitParameters_HWLdg = Hardware<&HardwareSettings::ldg>::Reset;

// The getters for af->settings need no checks and share this template. The setters are written out
// because they differ in what they check and when they restart the search. A refused setting is
// never stored, so this returns the last accepted one.
template <auto kMember>
s32 Get(AfContext* af, std::remove_reference_t<decltype(Settings{}.*kMember)>* setting) {
    *setting = af->settings.*kMember;
    return 0;
}

constexpr auto pAF_GetAttr = Get<&Settings::attr>;
// Yields the range chosen by the user, not the motor's own limits in motor.hardware.
constexpr auto pAF_GetMotor = Get<&Settings::range>;
constexpr auto pAF_GetAccWeight = Get<&Settings::weight>;
constexpr auto pAF_GetOneShot = Get<&Settings::oneShot>;
constexpr auto pAF_GetSceneChange = Get<&Settings::sceneChange>;
constexpr auto pAF_GetSearchStart = Get<&Settings::searchStart>;
constexpr auto pAF_GetSearch = Get<&Settings::search>;

// Both ends are included. If min exceeds max nothing is within, which pAF_SetMotor uses to catch
// reversed ranges.
bool Within(u32 value, u32 min, u32 max) {
    return value >= min && value <= max;
}

// Starts the search over, and is the common last step of the setters that affect it. It discards
// what was learnt about the scene but leaves the settings as they are, so a setter must store its
// new value before calling it.
s32 pAF_Trigger(AfContext* af) {
    SceneWatch& scene = af->scene;
    // everUnstable covers the time since the last search was started, so it is cleared together
    // with the current flag.
    scene.unstable = scene.everUnstable = false;
    scene.stableFrames = 0;
    AF_Acc_ResetPreAllValue(af);
    AF_Acc_ResetFocusAllValue(af);
    AF_Acc_ResetHistOneValue(af);
    AF_Acc_ResetLocalOneValue(af);
    // Rewinding and SearchStart are also the values a new AfContext begins with, so a triggered
    // search starts from the same phase and state as the first one.
    af->sweep = SweepPhase::Rewinding;
    EnterState(af, State::SearchStart);
    return 0;
}

// A setting for the algorithm that is not selected is stored without disturbing the current search
// and reports 0. It takes effect later, because pAF_SetAttr triggers on each accepted change. The
// call goes through the table, so a replaced Trigger is honoured.
s32 RestartIfRunning(AfContext* af, AfAlgorithm algorithm) {
    return af->settings.attr.algorithm == algorithm ? af->ops.Trigger(af) : 0;
}

// The request is a flag owned by the caller. It is cleared once served, so one request causes one
// restart, and Trigger's own result is not passed on.
s32 pAF_ForceTrigger(AfContext* af, u32* request) {
    if (*request != 0) {
        af->ops.Trigger(af);
        *request = 0;
    }
    return 0;
}

s32 pAF_SetAttr(AfContext* af, const AfAttr* setting) {
    const AfMotorRange& range = af->settings.range;
    // The position matters only in manual mode, so other modes store it unchecked. With a range of
    // 100 to 900, position 950 is refused in manual mode and accepted in automatic mode. Switching
    // to manual comes through here again and is checked then.
    if (setting->mode == AF_MODE_MANUAL && !Within(setting->manualPosition, range.minPosition, range.maxPosition)) {
        AF_LOG_AT(199,
                  "[%s-%04d] Error paramters!! u16ManualMotorPos = %d, u16MinMotorPos = %d, u16MaxMotorPos = %d \n",
                  setting->manualPosition, range.minPosition, range.maxPosition);
        return -1;
    }
    af->settings.attr = *setting;
    return af->ops.Trigger(af);
}

s32 pAF_SetMotor(AfContext* af, const AfMotorRange* setting) {
    const AfMotorRange& hardware = af->motor.hardware;
    // Together the two tests require hardware minimum <= minimum <= maximum <= hardware maximum.
    // With hardware limits of 0 to 1000, 200 to 100 fails the first and 200 to 1200 the second,
    // while equal ends pass.
    if (!Within(setting->minPosition, hardware.minPosition, setting->maxPosition) ||
        setting->maxPosition > hardware.maxPosition) {
        AF_LOG_AT(
            223,
            "[%s-%04d] Error paramters!! u16MinMotorPos = %d, u16MaxMotorPos = %d, u16HWMinMotorPos = %d, u16HWMaxMotorPos = %d \n",
            setting->minPosition, setting->maxPosition, hardware.minPosition, hardware.maxPosition);
        return -1;
    }
    // The same chain for the step sizes. Nothing is stored until both pairs have passed, so a
    // refusal keeps the old range whole.
    if (!Within(setting->minStep, hardware.minStep, setting->maxStep) || setting->maxStep > hardware.maxStep) {
        AF_LOG_AT(234,
                  "[%s-%04d] Error paramters!! u16MinMotorStep = %d, u16MaxMotorStep = %d, u16HWMinMotorStep = %d, "
                  "u16HWMaxMotorStep = %d \n",
                  setting->minStep, setting->maxStep, hardware.minStep, hardware.maxStep);
        return -1;
    }
    // Later calls to pAF_SetOneShot and pAF_SetSearchStart are checked against this range, so a
    // caller who changes both should set the range first.
    af->settings.range = *setting;
    return af->ops.Trigger(af);
}

s32 pAF_SetAccWeight(AfContext* af, const AfAccWeight* setting) {
    const AfRoiMode& roi = af->hardware.roiMode;
    // A single row, or none, needs no ROI mode. More rows need a nonzero mode with at least that
    // many vertical blocks, so pAF_SetHWRoiMode has to come first: with 8 blocks, 8 rows pass and
    // 9 are refused.
    const bool rowsExist = setting->windowsDown <= 1 || (roi.mode != 0 && setting->windowsDown <= roi.verticalBlocks);
    if (!rowsExist || setting->windowsDown > kIspAfWindows || setting->windowsAcross > kIspAfWindows) {
        AF_LOG_AT(257, "[%s-%04d] Error paramters!! u8WinNumY = %d, eMode = %d, u32VerticalBlockNumber = %d \n",
                  setting->windowsDown, roi.mode, roi.verticalBlocks);
        return -1;
    }
    af->settings.weight = *setting;
    return af->ops.Trigger(af);
}

s32 pAF_SetOneShot(AfContext* af, const AfOneShot* setting) {
    const AfMotorRange& range = af->settings.range;
    // Compared with the user's range, which may be narrower than the hardware's.
    if (!Within(setting->step, range.minStep, range.maxStep)) {
        AF_LOG_AT(279, "[%s-%04d] Error paramters!! u16MotorStep = %d, u16MinMotorStep = %d, u16MaxMotorStep = %d \n",
                  setting->step, range.minStep, range.maxStep);
        return -1;
    }
    af->settings.oneShot = *setting;
    return RestartIfRunning(af, AF_ALGORITHM_ONE_SHOT);
}

// Stored without checks; only the continuous algorithm restarts for it.
s32 pAF_SetSceneChange(AfContext* af, const AfSceneChange* setting) {
    af->settings.sceneChange = *setting;
    return RestartIfRunning(af, AF_ALGORITHM_CONTINUOUS);
}

s32 pAF_SetSearchStart(AfContext* af, const AfSearchStart* setting) {
    const AfMotorRange& range = af->settings.range;
    if (!Within(setting->step, range.minStep, range.maxStep)) {
        AF_LOG_AT(315,
                  "[%s-%04d] Error paramters!! u16SearchMotorStep = %d, u16MinMotorStep = %d, u16MaxMotorStep = %d \n",
                  setting->step, range.minStep, range.maxStep);
        return -1;
    }
    // The turning point must be a position the motor may take, ends included. It is tested before
    // the assignment, so a valid step is not stored alongside a refused position.
    if (!Within(setting->turnPosition, range.minPosition, range.maxPosition)) {
        AF_LOG_AT(
            322,
            "[%s-%04d] Error paramters!! u16SearchMotorDirByPosTh = %d, u16MinMotorPos = %d, u16MaxMotorPos = %d \n",
            setting->turnPosition, range.minPosition, range.maxPosition);
        return -1;
    }
    af->settings.searchStart = *setting;
    return RestartIfRunning(af, AF_ALGORITHM_CONTINUOUS);
}

// Like the scene-change setter, accepts any values and restarts only a continuous search.
s32 pAF_SetSearch(AfContext* af, const AfSearch* setting) {
    af->settings.search = *setting;
    return RestartIfRunning(af, AF_ALGORITHM_CONTINUOUS);
}

}  // namespace

// Zeroing the ROI mode has a side effect: pAF_SetAccWeight then accepts no more than one row until
// a mode is set again.
void ResetHardwareSettings(AfContext* af) {
    for (const auto reset :
         {hal_AF_InitParameters_HWRoiMode, hal_AF_InitParameters_HWWin, hal_AF_InitParameters_HWFilterAttr,
          hal_AF_InitParameters_HWFilterSq, hal_AF_InitParameters_HWYParam, hal_AF_InitParameters_HWSource,
          hal_AF_InitParameters_HWPreFilter, hal_AF_InitParameters_HWYMap, hal_AF_InitParameters_HWLdg}) {
        reset(af);
    }
}

// Must run before any request, since the setters reach Trigger through this table. The whole table
// is assigned, so a slot not named here becomes null and earlier replacements are lost. The
// designators have to follow the order in which AfFuncPtr declares its members.
void AF_InitFuncPtr(AfContext* af) {
    af->ops = {
        .Trigger = pAF_Trigger,
        .ForceTrigger = pAF_ForceTrigger,
        .SetHWRoiMode = pAF_SetHWRoiMode,
        .GetHWRoiMode = pAF_GetHWRoiMode,
        .SetHWWin = pAF_SetHWWin,
        .GetHWWin = pAF_GetHWWin,
        .SetHWFilterAttr = pAF_SetHWFilterAttr,
        .GetHWFilterAttr = pAF_GetHWFilterAttr,
        .SetHWFilterSq = pAF_SetHWFilterSq,
        .GetHWFilterSq = pAF_GetHWFilterSq,
        .SetHWYParam = pAF_SetHWYParam,
        .GetHWYParam = pAF_GetHWYParam,
        .SetHWSource = pAF_SetHWSource,
        .GetHWSource = pAF_GetHWSource,
        .SetHWPreFilter = pAF_SetHWPreFilter,
        .GetHWPreFilter = pAF_GetHWPreFilter,
        .SetHWYMap = pAF_SetHWYMap,
        .GetHWYMap = pAF_GetHWYMap,
        .SetHWLdg = pAF_SetHWLdg,
        .GetHWLdg = pAF_GetHWLdg,
        .SetAttr = pAF_SetAttr,
        .GetAttr = pAF_GetAttr,
        .SetMotor = pAF_SetMotor,
        .GetMotor = pAF_GetMotor,
        .SetAccWeight = pAF_SetAccWeight,
        .GetAccWeight = pAF_GetAccWeight,
        .SetOneShot = pAF_SetOneShot,
        .GetOneShot = pAF_GetOneShot,
        .SetSceneChange = pAF_SetSceneChange,
        .GetSceneChange = pAF_GetSceneChange,
        .SetSearchStart = pAF_SetSearchStart,
        .GetSearchStart = pAF_GetSearchStart,
        .SetSearch = pAF_SetSearch,
        .GetSearch = pAF_GetSearch,
    };
}

}  // namespace vemo::af
