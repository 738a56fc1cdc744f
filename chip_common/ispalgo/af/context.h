// The state of one lens's auto-focus.
#pragma once

#include <vemo/af.h>

#include <array>

namespace vemo::af {

inline constexpr u32 kSharpnessFilters = AF_FILTER_LUMA;
inline constexpr u32 kHistoryDepth = 4;
// A frame's statistics were taken at this entry of the position history.
inline constexpr u32 AF_ACC_DELAY = 1;
inline constexpr u8 kConfirmationFrames = 2;

enum class State : u32 { Unstable = 2, SearchStart = 3, Searching = 4, MovingToPeak = 5, Focused = 6 };
enum class SweepPhase : u32 { Rewinding, Sweeping, Done };
enum class Hill : u32 { Unknown, Falling, Rising };

// Rows of 16 windows.
using WindowValues = std::array<u32, AF_MAX_WINDOWS>;

// Kept for the caller, who programs the ISP with them.
struct HardwareSettings {
    AfRoiMode roiMode;
    AfWindows windows;
    IspAfFilterAttr filterAttr;
    IspAfFilterSq filterSq;
    IspAfYParam yParam;
    u32 source;
    IspAfPreFilter preFilter;
    IspAfYMap yMap;
    IspAfLdg ldg;
};

struct Settings {
    AfAttr attr{.mode = AF_MODE_AUTO, .algorithm = AF_ALGORITHM_CONTINUOUS};
    AfMotorRange range{};
    AfAccWeight weight{.windowsAcross = 16, .windowsDown = 1, .equalWeights = 1, .blend = {255, 255, 255}};
    AfOneShot oneShot{.filter = AF_FILTER_SBL_V, .step = 10};
    AfSceneChange sceneChange{
        .previousFilter = AF_FILTER_IIR_HIGH,
        .lumaDifference = {20, 5},
        .lumaCount = {20, 0},
        .filterDifference = {20, 0},
        .filterCount = {20, 0},
        .focusFilter = AF_FILTER_IIR_LOW,
        .focusLumaDifference = 100,
        .focusLumaCount = 20,
        .focusFilterDifference = 10,
        .focusFilterCount = 20,
        .stableFrames = 15,
    };
    AfSearchStart searchStart{.step = 10, .turnPosition = 400, .filter = AF_FILTER_SBL_V};
    AfSearch search{
        .minContrast = {1, 2}, .peakFallingFrames = 20, .peakDrop = 5, .wrongWayFallingFrames = 20, .wrongWayDrop = 5};
};

struct Motor {
    AfMotorRange hardware{};
    u16 position = 0;
    u16 target = 0;
    std::array<u16, kHistoryDepth> history{};  // newest first
    u16 everMin = 0;                           // how far this search has been
    u16 everMax = 0;
    u16 step = 0;
    s8 direction = 1;
    bool inRange = false;
    bool atBoundary = false;
};

// An earlier frame that the scene is compared with.
struct Reference {
    static constexpr u32 kNone = ~0u;

    u32 filter = kNone;
    WindowValues luma{};
    WindowValues values{};
};

struct Measurements {
    std::array<WindowValues, AF_FILTERS> windows{};
    WindowValues pixelCounts{};
    std::array<u64, AF_FILTERS> oneValues{};  // the windows' weighted mean
    std::array<std::array<u32, kHistoryDepth>, kSharpnessFilters> history{};
};

struct Sample {
    u32 value;
    u16 position;
};

// The hill of focus values as far as it has been seen.
struct LocalStatistics {
    Sample max{};
    Sample beforeMax{};
    Sample afterMax{};
    bool awaitsAfterMax = false;
    u32 min = ~0u;
    u32 maxSinceTurn = 0;
};

struct SceneWatch {
    bool unstable = false;
    bool everUnstable = false;  // since the last search was started
    u32 stableFrames = 0;
    Reference previous;
    Reference focus;
};

// The drops are percentages of the larger value.
struct Search {
    Sample start{};
    u8 contrast = 0;  // minimum to maximum
    u8 climbed = 0;   // start to maximum
    u8 drop = 0;      // maximum to now
    u8 dropSinceTurn = 0;
    u8 minContrast = 0;
    Hill hill = Hill::Unknown;
    u8 risingFrames = 0;
    u8 fallingFrames = 0;
    bool hasTurned = false;
    bool foundPeak = false;
    u16 peakTarget = 0;
    u8 confirmations = kConfirmationFrames;
};

}  // namespace vemo::af

struct AfContext {
    AfFuncPtr ops{};
    u32 framesToSkip = 30;  // while exposure and white balance settle
    vemo::af::State state = vemo::af::State::SearchStart;
    vemo::af::State previousState = vemo::af::State::SearchStart;  // before the last change
    vemo::af::SweepPhase sweep = vemo::af::SweepPhase::Rewinding;
    u16 debug = 0;
    u8 rateOffset = 0;  // slow frames are noisy, so thresholds rise by this

    vemo::af::HardwareSettings hardware{};
    vemo::af::Settings settings;
    vemo::af::Motor motor;
    vemo::af::Measurements measured;
    vemo::af::LocalStatistics local;
    vemo::af::SceneWatch scene;
    vemo::af::Search search;
};
static_assert(offsetof(AfContext, ops) == 0);
