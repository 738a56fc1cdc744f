// The auto-focus engine's switches, tap and windows.
#include "isp/hal/focus.h"

#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

// af_stats
constexpr Flag kClock{Offset(0x00), Bit(0)};
constexpr Flag kDmaClock{Offset(0x00), Bit(4)};
constexpr Setting kEveryMeasure{Offset(0x08), 0x009F,
                                0x009F};  // the four filters, luma, and the count of bright pixels
constexpr Flag kMatrixMode{Offset(0x08), Bit(10)};
constexpr Field<> kSource{Offset(0xCE), Bits{0, 3}};
constexpr Field<> kMatrixLastRow{Offset(0xCE), Bits{4, 7}};

// A window's edges, in pairs of pixels.
struct WindowFields {
    Field<> xStart, xEnd, yStart, yEnd;
};

constexpr WindowFields FieldsOfWindow(u32 index) {
    constexpr u32 kRegistersPerWindow = 4;
    const Field<> first = Field<>{Offset(0x1C), kCoordinate}.Next(index * kRegistersPerWindow);
    return {first, first.Next(1), first.Next(2), first.Next(3)};
}

constexpr u32 kReportedWindows = 5;

// The lower and upper clip of each of the five measures.
constexpr Row kClips{{Offset(0xAE), LowBits(10)}};
constexpr u16 kOpenClips[] = {0, 1023, 0, 1023, 0, 1023, 0, 1023, 0, 1023};

// af_filter: two weighting curves, one over luma and one over the filter output.
constexpr Setting kWeightingOn = Field<>{Offset(0x0A), Bits{0, 3}}(15) | Flag{Offset(0x0A), Bit(4)}(false);
constexpr Row kLumaCurvePoints{{Offset(0x60), LowBits(10)}};
constexpr u16 kDefaultLumaPoints[] = {0, 716, 1023, 1023, 1023};
constexpr Row kLumaCurveWeights{{Offset(0x6A), kLowByte}, kBytes};
constexpr u8 kDefaultLumaWeights[] = {0, 0, 220, 220, 220};
constexpr Row kLumaCurveSlopes{{Offset(0x70), LowBits(13)}};
constexpr u16 kDefaultLumaSlopes[] = {0, 180, 0, 0};
constexpr Row kOutputCurveSteps{{Offset(0xC2)}};
constexpr u16 kDefaultOutputSteps[] = {0x4444, 0x7774};
constexpr Row kOutputCurveWeights{{Offset(0xC6), kLowByte}};
constexpr u8 kDefaultOutputWeights[] = {255, 250, 240, 220, 128, 128, 0, 0, 0};

void LoadDefaults(IspHalHandle& hal) {
    SetRow(hal.af_stats, kClips, kOpenClips);
    hal.af_filter.Set(kWeightingOn);
    SetRow(hal.af_filter, kLumaCurvePoints, kDefaultLumaPoints);
    SetRow(hal.af_filter, kLumaCurveWeights, kDefaultLumaWeights);
    SetRow(hal.af_filter, kLumaCurveSlopes, kDefaultLumaSlopes);
    SetRow(hal.af_filter, kOutputCurveSteps, kDefaultOutputSteps);
    SetRow(hal.af_filter, kOutputCurveWeights, kDefaultOutputWeights);
}

constexpr s32 InPairs(u32 pixels) {
    return static_cast<s32>(pixels) >> 1;
}

}  // namespace

void ISP_AF_StatsEnable(IspHalHandle& hal, bool enable, bool loadDefaults) {
    hal.af_stats.Write(kEveryMeasure.reg, enable ? kEveryMeasure.value : 0, kEveryMeasure.mask);
    hal.af_stats.Set(kClock(true) | kDmaClock(true));
    if (loadDefaults) {
        LoadDefaults(hal);
    }
}

s32 ISP_AF_SourceSelect(IspHalHandle& hal, u32 source) {
    if (source < kIspStatsSourceFirst || source > kIspStatsSourceHdrAfterGain) {
        ISP_ERROR("[%s] line:0x%d error.\n", __func__, __LINE__);
        return -1;
    }
    hal.af_stats.Set(kSource, source);
    return 0;
}

u32 ISP_AF_GetSourceSelect(IspHalHandle& hal) {
    return hal.af_stats.Get(kSource);
}

s32 ISP_AF_SetWins(IspHalHandle& hal, const IspAfWindow& window, u32 index) {
    const s32 xStart = InPairs(window.xStart);
    const s32 xEnd = InPairs(window.xEnd);
    const s32 yStart = InPairs(window.yStart);
    const s32 yEnd = InPairs(window.yEnd);
    if (index >= kIspAfWindows || xStart > xEnd || yStart > yEnd) {
        ISP_ERROR("[%s] win:%d x start:%d end:%d, y start:%d end:%d error.\n", __func__, index, xStart, xEnd, yStart,
                  yEnd);
        return -1;
    }
    const WindowFields fields = FieldsOfWindow(index);
    hal.af_stats.Set(fields.xStart, xStart);
    hal.af_stats.Set(fields.xEnd, xEnd);
    hal.af_stats.Set(fields.yStart, yStart);
    hal.af_stats.Set(fields.yEnd, yEnd);
    return 0;
}

s32 ISP_AF_GetWins(IspHalHandle& hal, IspAfWindow& window, u32 index) {
    if (index >= kIspAfWindows) {
        return -1;
    }
    const WindowFields fields = FieldsOfWindow(index);
    window.xStart = hal.af_stats.Get(fields.xStart);
    window.yStart = hal.af_stats.Get(fields.yStart);
    window.xEnd = hal.af_stats.Get(fields.xEnd);
    window.yEnd = hal.af_stats.Get(fields.yEnd);
    return 0;
}

u32 ISP_AF_GetNumWins() {
    return kReportedWindows;
}

s32 ISP_AF_SetROIMode(IspHalHandle& hal, u32 mode, u32 count) {
    if (mode == kIspAfMatrix && count == 0) {
        ISP_ERROR("[%s] line:0x%d error.\n", __func__, __LINE__);
        return -1;
    }
    if (mode == kIspAfFreeWindows || mode == kIspAfMatrix) {
        hal.af_stats.Set(kMatrixMode, mode == kIspAfMatrix);
        hal.af_stats.Set(Clamped(kMatrixLastRow, mode == kIspAfMatrix ? count - 1 : 0));
    }
    return 0;
}

void ISP_AF_GetROIMode(IspHalHandle& hal, u16& mode, u16& count) {
    mode = hal.af_stats.Get(kMatrixMode);
    count = hal.af_stats.Get(kMatrixLastRow) + 1;
}

}  // namespace vemo::isp
