#include "jpe/drv/statistics.h"

#include "base/math.h"

namespace vemo::jpe {
namespace {

constexpr u64 kNsPerAverageUnit = 10'000;
// From bytes a nanosecond to 1,024 bits a second.
constexpr u64 kKbpsFactor = u64{8} * kNsPerSecond / 1024;
constexpr u64 kCentiFpsFactor = u64{100} * kNsPerSecond;

bool IsOver(u32 window, u64 start, u64 now) {
    return now - start > u64{kWindowSeconds[window]} * kNsPerSecond;
}

u32 Average(u64 sumNs, u64 count) {
    return Saturate<u32>(DivU64(sumNs, count * kNsPerAverageUnit));
}

void Close(Window& window, u64 now, u32 doneToStart) {
    const u64 age = now - window.start;
    Window::Figures figures{
        .kbps = Saturate<u32>(DivU64(window.bytes * kKbpsFactor, age)),
        .centiFps = Saturate<u32>(DivU64(window.pictures * kCentiFpsFactor, age)),
        .doneToStart = doneToStart,
    };
    std::ranges::transform(window.stageSums, figures.stages.begin(),
                           [&](u64 sum) { return Average(sum, window.pictures); });
    window = {.start = now, .figures = figures};
}

}  // namespace

Statistics::Statistics() : _lastDone(NowNs()) {
    _idle.fill({.start = _lastDone});
}

void Statistics::OnFire() {
    const Guard guard(_lock);
    _lastFire = NowNs();
    for (IdleWindow& idle : _idle) {
        idle.sum += _lastFire - _lastDone;
    }
}

void Statistics::OnFired(ContextWindows& windows) {
    const Guard guard(_lock);
    const u64 duration = NowNs() - _lastFire;
    for (u32 index = 0; index < kTimedWindows; ++index) {
        windows[index].stageSums[kFire] += duration;
    }
}

void Statistics::OnDoneInterrupt() {
    const Guard guard(_lock);
    _lastInterrupt = NowNs();
    _fireToInterrupt = _lastInterrupt - _lastFire;
}

void Statistics::AddTimes(ContextWindows& windows, u64 calledAt, u64 now) {
    for (u32 index = 0; index < kTimedWindows; ++index) {
        std::array<u64, kStages>& sums = windows[index].stageSums;
        sums[kTotal] += now - _lastFire;
        sums[kInterrupt] += _fireToInterrupt;
        sums[kInterruptToDone] += now - _lastInterrupt;
        sums[kDone] += now - calledAt;

        IdleWindow& idle = _idle[index];
        ++idle.count;
        if (IsOver(index, idle.start, now)) {
            idle = {.start = now, .average = Average(idle.sum, idle.count)};
        }
    }
    _fireToInterrupt = 0;
}

void Statistics::OnCollected(ContextWindows& windows, u32 bytes, u64 calledAt) {
    const Guard guard(_lock);
    const u64 now = NowNs();
    AddTimes(windows, calledAt, now);
    for (u32 index = 0; index < windows.size(); ++index) {
        Window& window = windows[index];
        window.bytes += bytes;
        ++window.pictures;
        if (IsOver(index, window.start, now)) {
            Close(window, now, index < kTimedWindows ? _idle[index].average : 0);
        }
    }
    _lastDone = now;
}

}  // namespace vemo::jpe
