// Counts, time stamps and intervals of the interrupts.
#include <vemo/isp.h>

#include "base/time.h"
#include "isp/hal/engines.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/vantor6/irq_sources.h"

namespace vemo::isp {

constinit std::array<u32, kIrqSources + 1> gIspInts{};
constinit std::array<CamOsTimespec, kIrqSources> gtIspIrqTS{};
constinit std::array<Interval, kIrqSources> gtIspFrameIntervalInfo{};
constinit std::array<u32, kIrqSources> gIspIrqLineCnt{};
constinit std::array<u32, kLineHistogramBins> gIspIrqLineCntStats{};
constinit std::array<ChannelFrames, kChannels> gChannelFrames{};
constinit FenceCopies gFenceCopies{};

namespace {

constinit u32 gSensorFrameCount = 0;

// By IspIrqCounter.
constexpr Source kCountedSources[] = {irq::kAeDone,    irq::kAwbDone,      irq::kAwbRowDone,
                                      irq::kAfDone,    irq::kMloadDone,    irq::kFrameStart,
                                      irq::kFrameDone, irq::kAeWindowDone, irq::kIdle};
static_assert(std::size(kCountedSources) == kIspCountAlwaysOne);

// The seconds are not looked at, so a longer interval cannot be told from a shorter one that ran backwards.
constexpr u32 kLongestIntervalNs = kNsPerSecond / 2;

constexpr u32 ISP_IrqCalcInterval(u32 nowNs, u32 thenNs) {
    if (nowNs == 0) {
        return 0;
    }
    return nowNs > thenNs ? nowNs - thenNs : nowNs + kNsPerSecond - thenNs;
}

}  // namespace

void ISP_IrqUpdateTimeStamp(Source source) {
    gtIspIrqTS[source.index] = TimeOfDay();
}

void ISP_IrqUpdateFrameIntervalInfo(Source source, Source reference) {
    Interval& interval = gtIspFrameIntervalInfo[source.index];
    const u32 nowNs = gtIspIrqTS[source.index].nanoseconds;
    const u32 thenNs =
        reference.index == source.index ? interval.previousStampNs : gtIspIrqTS[reference.index].nanoseconds;
    if (const u32 ns = ISP_IrqCalcInterval(nowNs, thenNs); ns < kLongestIntervalNs) {
        interval.ns = ns;
    }
    interval.previousStampNs = nowNs;
}

void ISP_IrqUpdateLineCnt(Source source, u32 line) {
    gIspIrqLineCnt[source.index] = line;
}

void ISP_IrqUpdateLineHitCnt(u32 line) {
    if (line < kLineHistogramBins) {
        ++gIspIrqLineCntStats[line];
    }
}

u32 HalIsp_GetIrqsCnt(u32 counter) {
    if (counter < std::size(kCountedSources)) {
        return gIspInts[kCountedSources[counter].index];
    }
    return counter == kIspCountAlwaysOne ? 1 : 0;
}

u32 ISP_GetIrqFrameDoneCount(u32 channel) {
    return channel < kChannels ? gChannelFrames[channel].done : 0;
}

u32 HalIsp_GetSensorFrameCount() {
    return gSensorFrameCount;
}

void HalIsp_SetSensorFrameCount(u32 count) {
    gSensorFrameCount = count;
}

void ISP_IrqClearCounter() {
    std::fill_n(gIspInts.begin(), kIrqSources, 0);
    gtIspFrameIntervalInfo.fill({});
    for (ChannelFrames& frames : gChannelFrames) {
        frames.done = 0;
    }
}

void ClearAllIrqCounts() {
    gIspInts.fill(0);
}

void ISP_IrqRotProcFramePeriod(IspHalHandle& hal) {
    constexpr u32 kShortestPacedUs = 15'001;
    constexpr u32 kLongestPacedUs = 39'999;
    const u32 dnrUs = gtIspFrameIntervalInfo[irq::kDnrFrameDone.index].ns / kNsPerUs;
    const u32 rotUs = gtIspFrameIntervalInfo[irq::kRotFrameDone.index].ns / kNsPerUs;
    const bool closeBehind = rotUs <= dnrUs && dnrUs - rotUs <= dnrUs / 8;
    if (rotUs == 0 || closeBehind || dnrUs < kShortestPacedUs || dnrUs > kLongestPacedUs) {
        return;
    }
    u32 width = 0;
    u32 height = 0;
    ISP_ROTGetInputImageResolution(hal, &width, &height);
    ISP_ROTSetFramePeriod(hal, dnrUs * 9 / 10, height, width);
}

}  // namespace vemo::isp
