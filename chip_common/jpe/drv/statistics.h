// Throughput and timing, averaged over windows of a few seconds for /proc. Time stamps are monotonic nanoseconds.
#pragma once

#include <array>

#include "base/sync.h"
#include "base/time.h"

namespace vemo::jpe {

constexpr u32 kWindowSeconds[] = {1, 3, 5, 10, 60};
// The shortest windows also time the stages of a picture.
constexpr u32 kTimedWindows = 2;

enum Stage { kTotal, kFire, kInterrupt, kInterruptToDone, kDone, kStages };

inline u64 NowNs() {
    return ToNs(MonotonicTime());
}

struct Window {
    // What the window held when it last closed. Times are averages, in hundredths of a millisecond.
    struct Figures {
        u32 kbps;
        u32 centiFps;
        std::array<u32, kStages> stages;
        u32 doneToStart;
    };

    u64 start;
    u64 bytes;
    u64 pictures;
    std::array<u64, kStages> stageSums;
    Figures figures;
};

using ContextWindows = std::array<Window, std::size(kWindowSeconds)>;

// The device's time stamps, from which the windows of all contexts are fed. Any context.
class Statistics {
public:
    Statistics();

    void OnFire();
    void OnFired(ContextWindows& windows);
    void OnDoneInterrupt();
    void OnCollected(ContextWindows& windows, u32 bytes, u64 calledAt);

private:
    // From the collection of one picture to the fire of the next, whichever contexts they belong to.
    struct IdleWindow {
        u64 start;
        u64 sum;
        u32 count;
        u32 average;
    };

    void AddTimes(ContextWindows& windows, u64 calledAt, u64 now);

    SpinLock _lock;
    u64 _lastFire = 0;
    u64 _lastInterrupt = 0;
    u64 _lastDone = 0;
    u64 _fireToInterrupt = 0;
    std::array<IdleWindow, kTimedWindows> _idle{};
};

}  // namespace vemo::jpe
