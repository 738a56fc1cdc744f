#include "vcodec/drv/statistics.h"

#include "base/math.h"
#include "base/time.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kMeanUnitNs = 10'000;
constexpr u32 kHundredths = 100;
constexpr u32 kBytesPerKilobit = 1024 / 8;

constexpr u32 FirmwareTimes::*kFirmwareTimes[] = {&FirmwareTimes::seek, &FirmwareTimes::firstStage,
                                                  &FirmwareTimes::secondStage, &FirmwareTimes::total,
                                                  &FirmwareTimes::stageToStage};

bool HasRunOut(u64 startNs, u64 nowNs, size_t window) {
    return nowNs - startNs > u64{kWindowSeconds[window]} * kNsPerSecond;
}

u32 PerSecond(u64 amount, u32 scale, u64 elapsedNs) {
    return Saturate<u32>(DivU64(amount * (u64{kNsPerSecond} * scale), elapsedNs));
}

void KeepLongest(FirmwareTimes& longest, const FirmwareTimes& times, u32 FirmwareTimes::*measure) {
    if (times.*measure >= longest.*measure) {
        longest = times;
    }
}

void AddTimes(TimeWindow& window, const PictureReport& picture, const DeviceTiming& timing, u64 hardwareNs, u64 nowNs) {
    // Another channel may have started or finished since this one's moment was taken.
    const auto since = [&](u64 momentNs) { return nowNs - std::min(momentNs, nowNs); };
    window.total.Add(since(timing.StartNs()));
    window.hardware.Add(hardwareNs);
    window.interruptToDone.Add(since(timing.InterruptNs()));
    window.done.Add(since(picture.entryNs));
    (picture.intra ? window.intra : window.inter).Add(hardwareNs);
    window.intraPictures += picture.intra ? 1 : 0;
    for (size_t index = 0; index < window.firmwareSums.size(); ++index) {
        window.firmwareSums[index] += picture.firmware.*kFirmwareTimes[index];
    }
}

void CloseTimes(TimeWindow& window, u32 pictures, u32 meanGap) {
    for (MeanTime* mean : {&window.total, &window.fire, &window.hardware, &window.interruptToDone, &window.done}) {
        mean->Close(pictures);
    }
    window.doneToStart = meanGap;
    window.intra.Close(window.intraPictures);
    window.inter.Close(pictures - window.intraPictures);
    window.intraPictures = 0;
    for (size_t index = 0; index < window.firmwareSums.size(); ++index) {
        const u64 sum = std::exchange(window.firmwareSums[index], 0);
        window.firmware.*kFirmwareTimes[index] = static_cast<u32>(DivU64(sum, pictures));
    }
}

void CloseRates(RateWindow& window, u64 nowNs) {
    const u64 elapsedNs = nowNs - window.startNs;
    window = {.startNs = nowNs,
              .fps = PerSecond(window.pictures, kHundredths, elapsedNs),
              .dropFps = PerSecond(window.dropped, kHundredths, elapsedNs),
              .kbps = Saturate<u32>(DivU64(window.bytes * (kNsPerSecond / kBytesPerKilobit), elapsedNs))};
}

}  // namespace

u64 NowNs() {
    return ToNs(MonotonicTime());
}

FirmwareTimes FirmwareTimesOf(const CycleStamps& stamps, u32 cyclesPerCount, u32 clockHz) {
    if (clockHz == 0) {
        return {};
    }
    const auto microseconds = [&](u32 from, u32 to) {
        constexpr u64 kMostCycles = std::numeric_limits<u64>::max() / kUsPerSecond;
        const u64 cycles = std::min(u64{to - from} * cyclesPerCount, kMostCycles);
        return Saturate<u32>(DivU64(cycles * kUsPerSecond, clockHz));
    };
    return {.seek = microseconds(stamps.seekStart, stamps.seekEnd),
            .firstStage = microseconds(stamps.firstStageStart, stamps.firstStageEnd),
            .secondStage = microseconds(stamps.secondStageStart, stamps.secondStageEnd),
            .total = microseconds(stamps.command, stamps.secondStageEnd),
            .stageToStage = microseconds(stamps.firstStageStart, stamps.secondStageStart)};
}

void MeanTime::Close(u32 count) {
    if (count != 0) {
        _mean = Saturate<u32>(DivU64(_sumNs, u64{count} * kMeanUnitNs));
    }
    _sumNs = 0;
}

void DeviceTiming::PictureStarts() {
    _startNs = NowNs();
    for (GapWindow& gap : _gaps) {
        if (_lastDoneNs == 0) {
            gap.startNs = _startNs;
        } else if (_startNs > _lastDoneNs) {
            gap.mean.Add(_startNs - _lastDoneNs);
        }
    }
}

void DeviceTiming::PictureInterrupts() {
    _interruptNs = NowNs();
    _hardwareNs = _interruptNs - std::min(_startNs, _interruptNs);
}

u64 DeviceTiming::PictureEnds(u64 nowNs) {
    for (size_t window = 0; window < _gaps.size(); ++window) {
        GapWindow& gap = _gaps[window];
        ++gap.pictures;
        if (HasRunOut(gap.startNs, nowNs, window)) {
            gap.mean.Close(std::exchange(gap.pictures, 0));
            gap.startNs = nowNs;
        }
    }
    _lastDoneNs = nowNs;
    return std::exchange(_hardwareNs, 0);
}

ChannelStatistics::ChannelStatistics(u32 FirmwareTimes::*measure) : overall(measure) {
    rates.fill({.startNs = NowNs()});
}

void ChannelStatistics::PictureStarted(const DeviceTiming& timing) {
    const u64 nowNs = NowNs();
    for (TimeWindow& window : times) {
        window.fire.Add(nowNs - std::min(timing.StartNs(), nowNs));
    }
}

void ChannelStatistics::PictureDone(const PictureReport& picture, DeviceTiming& timing) {
    (picture.intra ? lastIntra : lastInter) = picture.firmware;
    KeepLongest(longestFirstStage, picture.firmware, &FirmwareTimes::firstStage);
    KeepLongest(longestSecondStage, picture.firmware, &FirmwareTimes::secondStage);
    KeepLongest(longestOverall, picture.firmware, overall);

    const u64 nowNs = NowNs();
    const u64 hardwareNs = timing.PictureEnds(nowNs);
    for (size_t window = 0; window < rates.size(); ++window) {
        RateWindow& rate = rates[window];
        const bool timed = window < kTimedWindows;
        ++rate.pictures;
        rate.dropped += picture.dropped;
        rate.bytes += picture.bytes;
        if (timed) {
            AddTimes(times[window], picture, timing, hardwareNs, nowNs);
        }
        if (HasRunOut(rate.startNs, nowNs, window)) {
            if (timed) {
                CloseTimes(times[window], rate.pictures, timing.MeanGap(window));
            }
            CloseRates(rate, nowNs);
        }
    }
}

}  // namespace vemo::vcodec
