// Readings of the clocks, and bounded waiting.
#pragma once

#include <platform/os.h>

namespace vemo {

constexpr u32 kMsPerSecond = 1000;
constexpr u32 kUsPerMs = 1000;
constexpr u32 kNsPerUs = 1000;
constexpr u32 kUsPerSecond = 1'000'000;
constexpr u32 kNsPerMs = 1'000'000;
constexpr u32 kNsPerSecond = 1'000'000'000;
constexpr u32 kHzPerMhz = 1'000'000;

constexpr u64 ToNs(CamOsTimespec time) {
    return u64{time.seconds} * kNsPerSecond + time.nanoseconds;
}

constexpr u64 ToUs(CamOsTimespec time) {
    return u64{time.seconds} * kUsPerSecond + time.nanoseconds / kNsPerUs;
}

// Wraps after 49 days; differences stay right.
constexpr u32 ToMs(CamOsTimespec time) {
    return time.seconds * kMsPerSecond + time.nanoseconds / kNsPerMs;
}

inline CamOsTimespec MonotonicTime() {
    CamOsTimespec time;
    CamOsGetMonotonicTime(&time);
    return time;
}

inline CamOsTimespec TimeOfDay() {
    CamOsTimespec time;
    CamOsGetTimeOfDay(&time);
    return time;
}

class Deadline {
public:
    static Deadline InUs(u64 microseconds) { return Deadline(ToUs(MonotonicTime()) + microseconds); }
    static Deadline InMs(u32 milliseconds) { return InUs(u64{milliseconds} * kUsPerMs); }

    bool Passed() const { return ToUs(MonotonicTime()) >= _endUs; }

private:
    explicit Deadline(u64 endUs) : _endUs(endUs) {}

    u64 _endUs;
};

// Tests the condition up to `tries` times, with `pause` after each miss. Answers whether it came to hold.
template <typename Condition, typename Pause>
bool Retry(u32 tries, Condition condition, Pause pause) {
    for (u32 attempt = 0; attempt < tries; ++attempt) {
        if (condition()) {
            return true;
        }
        pause();
    }
    return false;
}

}  // namespace vemo
