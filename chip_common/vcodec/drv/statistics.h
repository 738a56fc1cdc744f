// Rates and times of a channel's pictures, as /proc/khe shows them. Written and read without a lock.
#pragma once

#include <array>

#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

// Rates are kept over all four windows, times over the first two.
constexpr std::array<u32, 4> kWindowSeconds{1, 3, 5, 10};
constexpr size_t kTimedWindows = 2;

u64 NowNs();

// In microseconds. A decoder's stages are parsing and decoding, an encoder's encoding and packaging.
struct FirmwareTimes {
    u32 seek;
    u32 firstStage;
    u32 secondStage;
    u32 total;
    u32 stageToStage;  // from the start of one to the start of the other
};

// All 0 when the clock's rate is not known.
FirmwareTimes FirmwareTimesOf(const CycleStamps& stamps, u32 cyclesPerCount, u32 clockHz);

// A mean of durations over a window, in units of 10 microseconds.
class MeanTime {
public:
    void Add(u64 nanoseconds) { _sumNs += nanoseconds; }
    // Keeps the last mean when nothing was counted.
    void Close(u32 count);
    u32 Value() const { return _mean; }

private:
    u64 _sumNs = 0;
    u32 _mean = 0;
};

// The moments of the last picture on one side, encoder or decoder, and the idle time between its pictures.
class DeviceTiming {
public:
    void PictureStarts();
    void PictureInterrupts();

    u64 StartNs() const { return _startNs; }
    u64 InterruptNs() const { return _interruptNs; }
    u32 MeanGap(size_t window) const { return _gaps[window].mean.Value(); }

    // Answers the time that the hardware took.
    u64 PictureEnds(u64 nowNs);

private:
    struct GapWindow {
        u64 startNs = 0;
        u32 pictures = 0;
        MeanTime mean;
    };

    u64 _startNs = 0;
    u64 _interruptNs = 0;
    u64 _hardwareNs = 0;
    u64 _lastDoneNs = 0;
    std::array<GapWindow, kTimedWindows> _gaps;
};

struct PictureReport {
    u64 entryNs;  // of the call that collected it
    bool intra;
    u32 bytes;
    u32 dropped;
    FirmwareTimes firmware;
};

struct RateWindow {
    u64 startNs = 0;
    u32 pictures = 0;
    u32 dropped = 0;
    u64 bytes = 0;

    u32 fps = 0;  // this and the next in hundredths
    u32 dropFps = 0;
    u32 kbps = 0;
};

struct TimeWindow {
    MeanTime total;
    MeanTime fire;
    MeanTime hardware;
    MeanTime interruptToDone;
    MeanTime done;
    u32 doneToStart = 0;
    MeanTime intra;
    MeanTime inter;
    u32 intraPictures = 0;

    std::array<u64, 5> firmwareSums{};
    FirmwareTimes firmware{};
};

struct ChannelStatistics {
    // The third record kept is that of the picture with the longest `measure`.
    explicit ChannelStatistics(u32 FirmwareTimes::*measure);

    void PictureStarted(const DeviceTiming& timing);
    void PictureDone(const PictureReport& picture, DeviceTiming& timing);

    std::array<RateWindow, kWindowSeconds.size()> rates;
    std::array<TimeWindow, kTimedWindows> times;
    FirmwareTimes lastIntra{};
    FirmwareTimes lastInter{};
    FirmwareTimes longestFirstStage{};
    FirmwareTimes longestSecondStage{};
    FirmwareTimes longestOverall{};
    u32 FirmwareTimes::*overall;
};

}  // namespace vemo::vcodec

// The arguments of "%u.%03u" for microseconds, and of "%d.%02d" for hundredths.
#define IN_MS(microseconds) (microseconds) / 1000, (microseconds) % 1000
#define IN_HUNDREDTHS(value) (value) / 100, (value) % 100

#define FIRMWARE_TIMES_IN_MS(times)                                                                   \
    IN_MS((times).seek), IN_MS((times).firstStage), IN_MS((times).secondStage), IN_MS((times).total), \
        IN_MS((times).stageToStage)
