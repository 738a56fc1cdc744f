// The state of one channel's auto-white-balance. Units are those of <vemo/awb.h>.
#pragma once

#include <vemo/awb_control.h>

#include <array>

namespace vemo::awb {

inline constexpr u32 kUnityGain = 1024;
inline constexpr u32 kMinGainLimit = 256;
inline constexpr u32 kMaxGain = 8191;
inline constexpr u8 kNoLight = AWB_LIGHT_AREAS;
inline constexpr u8 kNoUserLight = AWB_USER_AREAS;
inline constexpr u8 kDaylightArea = 3;
inline constexpr u8 kDefaultArea = 4;
// The light areas and, between each two, their mean.
inline constexpr u8 kFineAreas = 2 * AWB_LIGHT_AREAS - 1;

enum class RunMode : u32 { Auto = 0, ManualGains = 1, ManualColorTemp = 2, Hold = 4, ReturnToAuto = 5 };

// Green is 1024.
struct RbGain {
    u32 r;
    u32 b;
};

struct Color {
    s32 rg;
    s32 bg;
};

// Top is the larger bg. Calibration may slant the left and right edges.
struct LightArea {
    Color topLeft;
    Color bottomLeft;
    Color bottomRight;
    Color topRight;
};

template <class T>
using PerArea = std::array<T, AWB_LIGHT_AREAS>;
using LvRow = std::array<u16, AWB_LV_STEPS>;
using LvTable = PerArea<LvRow>;
using Matrix = std::array<u16, 9>;

struct ColorSums {
    u32 blocks;
    u32 weightedBlocks;
    u32 r;
    u32 g;
    u32 b;
};

// What a frame found inside one area. The colour sums are weighted by zone.
struct AreaTally {
    ColorSums sums;
    u32 lvWeight;  // percent
    u32 effectiveWeight;
};

struct Statistics {
    ColorSums frame;  // every block, unweighted
    u32 validBlocks;
    PerArea<AreaTally> areas;
    std::array<AreaTally, AWB_USER_AREAS> userAreas;
    std::array<u32, kFineAreas> fineBlocks;
};

struct Areas {
    PerArea<LightArea> golden{};
    PerArea<LightArea> inUse{};  // the golden ones, moved by the unit calibration if there is one
    std::array<LightArea, kFineAreas> fine{};
    PerArea<u16> kelvin{};
    PerArea<RbGain> gains{};  // that turn each area's centre grey
    u8 first = 0;
    u8 last = 0;
    AwbUnitCaliData calibration{};  // a point count of 0 means none
    std::array<LightArea, AWB_USER_AREAS> user{};
    std::array<bool, AWB_USER_AREAS> userEnabled{};
};

struct Settings {
    u32 apiState = AWB_STATE_NORMAL;
    u32 apiMode = AWB_MODE_AUTO;
    u32 algorithm = AWB_ALG_NORMAL;
    u32 advancedMode = 0;
    u8 convergeSpeed = 0;
    u8 convergeIn = 0;
    u8 convergeOut = 0;
    u8 rStrength = 128;
    u8 bStrength = 128;
    AwbGainLimits limits{kMaxGain, kMinGainLimit, kMaxGain, kMinGainLimit};
    LvTable lvWeight{};
    LvTable preferR{};
    LvTable preferB{};
    LvTable daylightMix{};
    PerArea<u16> whitePointWeight{};
    std::array<u32, AWB_ZONES> zoneWeight{};
    AwbGains manualGains{kUnityGain, kUnityGain, kUnityGain, kUnityGain};
    u32 manualKelvin = 5000;
    AwbUserExtraArea userAreas{};
    AwbDayNightParam dayNight{0, -30000, 600};
    AwbStabilizerParam stabilizer{0, 64, 2, 150};
    u16 maxBlockValue = 0;  // a block counts when its three means lie strictly between these two
    u16 minBlockValue = 0;
    u16 minBlockCount = 0;  // an area with fewer blocks is no light source
    u8 thirdSourcePercent = 0;
    u16 brightSamplingLv = 0;
};

// The gains after each stage of the last frame.
struct Stages {
    RbGain lightSource;
    RbGain daylightMixed;
    RbGain preferred;
    RbGain userMixed;
    RbGain held;
    RbGain target;
};

struct Convergence {
    bool stable = false;
    u8 settleFrames = 0;
    RbGain grayWorld{};
    RbGain reference{kMaxGain, kMaxGain};  // the grey-world gains when it settled
    u32 framesSatOut = 0;
};

// Under two lights the gains suit one; a matrix takes some colour out of what the other one lights. The control
// interface writes the settings here directly, and sets `recalculate` with them.
struct MultiLight {
    struct Ratios {
        s8 r;
        s8 b;
    };

    bool enable = false;
    u8 peakRatioThreshold = 5;  // 1 to 10: a second peak this many times smaller is ignored
    u8 ratioScale = 100;        // percent
    Matrix negativeEnd{512, 384, 128, 0, 1024, 0, 52, 102, 870};
    Matrix positiveEnd{870, 102, 52, 0, 1024, 0, 128, 384, 512};
    bool recalculate = false;

    bool secondSourcePresent = false;
    u8 firstPeak = kFineAreas;  // indices of fine areas; kFineAreas for none
    u8 secondPeak = kFineAreas;
    Ratios target{};  // percent of the way from the identity to an end matrix
    Ratios current{};
    Ratios previous{};
};

// The multi-light algorithm favours the areas around one white point, which moves only reluctantly.
struct WhitePoint {
    u8 area = kDaylightArea;
    u8 challenges = 0;
    PerArea<u32> checkWeight{};
    PerArea<u16> currentWeight{10, 20, 100, 200, 100, 20, 10, 10, 10, 10};
    PerArea<u16> targetWeight = currentWeight;
};

struct DayNight {
    bool hasColor = false;
    u32 distance = 0;
};

}  // namespace vemo::awb

struct AwbContext {
    AwbFuncPtr ops{};
    const AwbInputParam* input = nullptr;  // of the last frame
    AwbOutputParam* output = nullptr;
    vemo::awb::RunMode runMode = vemo::awb::RunMode::Auto;
    u8 debugLevel = AWB_DEBUG_OFF;
    bool firstRun = true;
    u32 firstFrame = 0;
    u32 frame = 0;
    u32 lv = 100;  // tenths, 0 to 200

    vemo::awb::Settings settings;
    // Makes the next calculation move the gains even if they had settled. Set again when the attributes change.
    bool firstCalculation = true;

    vemo::awb::Areas areas;
    vemo::awb::Statistics statistics{};
    std::array<u8, 3> lights{};  // the strongest areas first, or kNoLight
    u8 userLight = vemo::awb::kNoUserLight;
    vemo::awb::Stages stages{};
    std::array<vemo::awb::RbGain, 8> history{};  // of the targets, newest first
    vemo::awb::RbGain current{};                 // smoothed
    AwbGains applied{};                          // with the strengths and normalised, or manual: what the output got
    u16 colorTemp = 0;

    vemo::awb::Convergence convergence;
    vemo::awb::MultiLight multiLight;
    vemo::awb::WhitePoint whitePoint;
    vemo::awb::DayNight dayNight;
};
static_assert(offsetof(AwbContext, ops) == 0);
