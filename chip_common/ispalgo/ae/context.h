// The state of one channel's auto-exposure. Units are those of <vemo/ae.h>; shares are per mille.
#pragma once

#include <vemo/ae_control.h>

#include <array>

// An exposure in stops (16384 each), in which its factors add up: bv = tv + av - ssv - dsv.
struct AeApex {
    s32 tv;   // time
    s32 ssv;  // sensor gain; 1x is 5 stops
    s32 dsv;  // ISP gain
    s32 av;   // aperture
    s32 bv;   // the brightness that it exposes well

    constexpr s32 Sv() const { return ssv + dsv; }
    constexpr s32 Brightness() const { return tv + av - Sv(); }
};

// The same in plain units, with its limits.
struct AeExposure {
    struct UserLimits {
        u16 brightEndFNumber = 16;
        u16 darkEndFNumber = 16;
        u16 minIspGain = 1024;
        u16 minSensorGain = 1024;
        u16 minShutterUs = 1;
        u32 maxIspGain = 16383;
        u32 maxSensorGain = 1048576;
        u32 maxShutterUs = 250000;
    };

    struct SensorLimits {
        u16 minShutterUs = 1;
        u16 minSensorGain = 1024;
        u32 maxShutterUs = 1000000000;
        u32 maxSensorGain = 5120000;
        u32 lineNs = 0;
        u32 maxIspGain = 262143;
    };

    // What a table or a manual exposure must keep to. A sensor without HDR reports no range for the short exposure,
    // whose settings then only wait for a mode that uses them.
    constexpr SensorLimits SettableRange() const { return sensor.maxShutterUs != 0 ? sensor : SensorLimits{}; }

    AeExposureValues values{};
    AeExposureValues previous{};  // before the last conversion from stops
    u16 fNumber = 16;
    u32 totalGain = 0;
    u64 energy = 0;  // shutter x sensor gain x ISP gain / F-number squared
    u64 targetEnergy = 0;
    u32 stepGain = 0;  // makes up for rounding the shutter to whole lines
    bool limited = false;
    UserLimits user;
    SensorLimits sensor;
};

struct AeApexExpoTbl {
    u16 count;
    AeApex entries[AE_TABLE_ENTRIES];
    AeApex brightest;  // copies of the first entry
    AeApex darkest;    // and the last
};

// The two table entries around a brightness.
struct AeTablePosition {
    u8 brightSide;
    u8 darkSide;
    s32 bv;
};

// Asks for the mean luminance of the darkest or brightest share of a histogram.
struct AeHistogramQuery {
    const u16* bins;
    u32 binCount;
    u32 total;
    bool fromDark;
    u32 share;
    u32 excludedShare;  // the outermost part of the share, which is left out of the mean

    u32 luma;
    u32 lumaTimes4;
    u32 reachedLevel;  // 0 to 255: where the share ends
    u32 peakLevel;
    u32 peakCount;
};

namespace vemo::ae {

inline constexpr u32 kMaxGridSide = 32;
inline constexpr u32 kMaxCells = kMaxGridSide * kMaxGridSide;
inline constexpr u32 kIrHistogramBins = 256;

// The long and the short exposure are planned alike.
struct ExposureTrack {
    AeExposure exposure;
    AePlainExpoTbl plainTable{};
    AeApexExpoTbl table{};
    AeTablePosition position{};
    AeApex next{};
};

struct ManualExposure {
    u16 fNumber;
    AeExposureValues values;
    AeApex apex;
};

struct ToneCurves {
    InterpLut thresholdY;
    InterpLut share;
    InterpLut target;
    InterpLut maxOffset;
};

struct StrategyExSettings {
    u32 enable;
    u32 toneYMode;
    u32 darkPriority;
    ToneCurves bright;
    ToneCurves dark;
};

// What requests change. They write the pending copy, so that a frame never sees half a change.
struct Settings {
    u32 mode = AE_MODE_AUTO;
    s32 evValue = 0;
    u32 evStep = 3;
    u16 convergeIn = 10;
    u16 convergeOut = 20;
    InterpLut speed{4, {200, 120, 120, 200}, {100, 470, 470, 2000}};
    u32 flickerFrequency = AE_FLICKER_60HZ;
    u32 flickerMode = AE_FLICKER_DISABLE;
    AeFlickerExParam flickerEx{0, 1, 70, 50, 3, 2, 0};
    ManualExposure manualLong{};
    ManualExposure manualShort{};
    AeStrategyParam strategy{};
    StrategyExSettings strategyEx{};
    u32 weightType = AE_WEIGHT_AVERAGE;
    u8 weights[AE_WEIGHT_TYPES][AE_WEIGHT_TABLE_BYTES] = {};
    AeRgbIrParam rgbIr{0, 2400, 2500};
    AeStabilizerParam stabilizer{0, 2, 25};
    AeDayNightParam dayNight{0, -30000, 600};
};

// A part of the statistics grid, cut into blocks.
struct Window {
    u8 blocksAcross = 1;
    u8 blocksDown = 1;
    std::array<u8, kMaxGridSide + 1> columnBounds{};  // block i has the cells from bound i up to bound i + 1
    std::array<u8, kMaxGridSide + 1> rowBounds{};
    u32 weightedLuma = 0;
    u32 meanLuma = 0;
    std::array<s32, kMaxCells> sortedLuma{};  // of the blocks, darkest first

    constexpr u32 BlockCount() const { return blocksAcross * blocksDown; }
};

template <u32 kBins>
struct Histogram {
    std::array<u16, kBins> bins;
    u32 total;
    u8 topLevel;
};

struct Scene {
    Window windows[2];
    bool windowsFitFullGrid = false;
    Histogram<AE_HISTOGRAM_BINS> histogram{};
    Histogram<kIrHistogramBins> irHistogram{};
    u32 luma = 0;  // of window 0, weighted: what AE steers
    s32 bv = 0;
    s32 lv = 0;  // tenths
    bool night = false;
};

// The tuning of the tone strategies. Curves are by BV unless they say otherwise.
struct ToneTuning {
    struct Tone {
        InterpLut share;
        InterpLut target;
    };

    InterpLut rangeBrightShare;
    InterpLut rangeDarkShare;
    u32 rangeBrightBlockWeight;
    u32 rangeDarkBlockWeight;
    Tone brightTone;  // its target is by dynamic range
    Tone darkTone;
    u8 balanceEnable;
    Tone balanceBright;  // its target is by dynamic range
    InterpLut balanceBrightProbability;
    InterpLut balanceBrightBlockWeight;
    Tone balanceMid;
    Tone balanceDark;
    u32 balanceDarkBlockWeight;
};

// How one share of the picture was judged.
struct ToneResult {
    u32 share;
    u32 wantedLuma;
    u32 measuredLuma;
    u32 target;  // the frame's luminance at which the share would have the wanted one
};

struct Targets {
    InterpLut curve{5, {400, 400, 400, 400, 400}, {-98702, -85810, -58278, -20248, 8333}};
    u32 byBrightness = 0;  // the curve's value: the default that the strategies start from
    u32 current = 0;
    u32 compensated = 0;  // with the user's EV compensation
    u32 evPercent = 100;
    u32 upperBound = 0;
    u32 lowerBound = 0;
    s32 dynamicRange = 0;  // bright over dark, 16384 = 1
    ToneResult brightTone{};
    ToneResult darkTone{};
    u32 toneTarget = 0;
    ToneResult balanceBright{};
    ToneResult balanceMid{};
    ToneResult balanceDark{};
    ToneResult balanceCeiling{};
    u32 smoothedDarkTarget = 0;
    u32 balanceTarget = 0;
};

struct StrategyExState {
    AeStrategyExInfo info{.gammaBlend = 512};
    u8 brightReachedLevel = 0;
    u8 darkReachedLevel = 0;
    u16 maxUp = 0;
    u16 maxDown = 0;
    std::array<u16, 3> gammaBlendDelay{512, 512, 512};  // newest first
};

struct Convergence {
    bool stable = false;
    bool settled = false;
    bool atBoundary = false;
    u8 brightSceneCount = 0;
    u32 convergedFrames = 0;
    u32 nonLinearity = 0;  // stops by which the luminance failed to follow the last change
    u16 speed = 80;
    u32 smoothedTarget = 470;
    s32 evChange = 0;
    u32 exposureRatio = 1024;
};

// Lets a small change of luminance wait for some frames.
struct TimeBuffer {
    bool enable = false;
    u32 referenceLuma = 0;
    u32 waited = 0;
    u32 upThreshold = 470;
    u32 upFrames = 6;
    u32 downThreshold = 470;
    u32 downFrames = 8;
};

struct Stabilizer {
    enum class Verdict : u32 { Steady, Motion, LeftBand };

    Verdict verdict = Verdict::LeftBand;
    u16 changedCells = 0;
    std::array<u8, kMaxCells> reference{};
};

// Infrared fills an RGB-IR sensor's pixels too. The feedback ratio (10000 = 1) takes exposure away where it would
// clip them, and ISP gain makes up for it.
struct RgbIrState {
    bool stepDue = false;
    u8 stepCount = 0;
    u16 feedback = 10000;
    u16 previousFeedback = 10000;
    u16 level = 0;
    u16 mean = 0;
    u16 top = 2550;
    u16 visibleTop = 2550;  // without the ISP gain
};

struct OneShotFlicker {
    static constexpr u32 kNoAmplitude = 99999;

    bool requested = false;
    u32 waited = 1;
    u32 phase = 1;
    u32 amplitude60Hz = kNoAmplitude;
    u32 amplitude50Hz = kNoAmplitude;
    std::array<u32, kMaxGridSide> previousRows{};
};

struct RunTimeFlicker {
    static constexpr u32 kGroups = 8;
    static constexpr u16 kIdleScore = 50;
    using Profile = std::array<u32, kMaxGridSide>;

    bool active = false;     // `score` is a measured one
    u16 score = kIdleScore;  // 100: no sign of the other frequency
    bool referenceValid = false;
    u32 framesPerSecond = 0;
    u32 period = 0;  // frames until the other frequency's bands are back in place
    u32 frame = 0;
    u32 cycles = 0;
    u32 detections = 0;
    u32 badScores = 0;
    std::array<u32, kGroups> maxAmplitude{};
    std::array<u32, kGroups> minAmplitude{};
    std::array<Profile, kGroups> current{};
    std::array<Profile, kGroups> reference{};
};

}  // namespace vemo::ae

struct AeContext {
    AeFuncPtr ops{};
    s32 runState = AE_STATE_START;
    u32 frameCount = 0;
    u16 controlMask = 0;
    bool updateRequested = false;  // plan an exposure in the next frame even if the luminance is right
    bool hasPending = false;
    u32 frameRate = 30000;  // x 1000
    u32 histogramType = 0;
    bool sensorGainTakesStep = false;

    vemo::ae::Settings settings;
    vemo::ae::Settings pending;
    vemo::ae::ToneTuning toneTuning{};
    InterpLut hdrRatio{5, {10240, 10240, 10240, 10240, 10240}, {1024, 2048, 4096, 8192, 16384}};

    vemo::ae::ExposureTrack longTrack;
    vemo::ae::ExposureTrack shortTrack;
    AeApex previous{};  // the long exposure before its last change
    AeApex current{};

    vemo::ae::Scene scene;
    vemo::ae::Targets target;
    vemo::ae::StrategyExState strategyEx;
    vemo::ae::Convergence convergence;
    vemo::ae::TimeBuffer timeBuffer;
    vemo::ae::Stabilizer stabilizer;
    vemo::ae::RgbIrState rgbIr;
    vemo::ae::OneShotFlicker oneShotFlicker;
    vemo::ae::RunTimeFlicker runTimeFlicker;

    const AeInputParam* input = nullptr;  // valid during AeInit and DoAe
};
static_assert(offsetof(AeContext, ops) == 0);
