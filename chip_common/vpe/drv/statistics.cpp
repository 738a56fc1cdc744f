#include "vpe/drv/statistics.h"

#include "base/memory.h"
#include "base/time.h"
#include "vpe/hal/interrupts.h"

namespace vemo::vpe {
namespace {

constexpr u32 kFramesPerWindow = 1000;

// In microseconds; 0 for what has not happened.
struct Moments {
    u64 vsync;
    u64 done;
    u64 doneBeforeVsync;
    u64 submission;
};

template <typename T>
using PerInput = std::array<T, kIsrTypes>;

constinit PerInput<InputInterrupts> gstSCInts{};
constinit PerInput<std::array<FrameRate, kPorts>> gstHwFps{};
constinit PerInput<std::array<FrameRate, kPorts>> gstProcessFps{};
constinit PerInput<Moments> gu64ActTime{};

// False for a window too short to tell.
bool UpdateRate(u32& tenthsPerSecond, u32 windowUs) {
    if (windowUs < kUsPerMs) {
        return false;
    }
    tenthsPerSecond = 10 * kFramesPerWindow * kMsPerSecond / (windowUs / kUsPerMs);
    return true;
}

void Count(FrameRate& rate, u64 nowUs) {
    if (++rate.inWindow >= kFramesPerWindow) {
        const u32 now = static_cast<u32>(nowUs);
        UpdateRate(rate.tenthsPerSecond, now - rate.windowStartUs);
        rate.inWindow = 0;
        rate.windowStartUs = now;
    }
}

void Add(Durations& durations, u64 microseconds) {
    durations.lastUs = Saturate<u32>(microseconds);
    const u32 bucket = durations.lastUs / (Durations::kBucketMs * kUsPerMs);
    ++durations.buckets[std::min<u32>(bucket, durations.buckets.size() - 1)];
}

void CollectFinishedPorts(SclIsrType type, InputInterrupts& counts, u64 nowUs) {
    const u32 finished = TakeFinishedOutputs(type);
    for (u32 index = 0; finished >> index != 0; ++index) {
        if (!HasBit(finished, index)) {
            continue;
        }
        PortInterrupts& port = counts.ports[index];
        ++port.done;
        port.active = false;
        Count(gstHwFps[Raw(type)][index], nowUs);
        port.lastAddress = static_cast<u32>(HalSclIrqQueryInfo(IrqQuery::Plane0Address, type, index).value);
    }
}

void CountVsync(SclIsrType type, InputInterrupts& counts, Moments& moments, u64 nowUs) {
    ++counts.vsyncs;
    moments.vsync = nowUs;
    const u32 started = StartedPorts(type);
    for (u32 port = 0; port < kPorts; ++port) {
        counts.ports[port].active |= HasBit(started, port);
    }
    if (const u64 done = std::exchange(moments.doneBeforeVsync, 0); done != 0) {
        counts.blankingUs = static_cast<u32>(nowUs - done);
    }
}

void CountDone(InputInterrupts& counts, Moments& moments, u64 nowUs) {
    ++counts.done;
    if (const u64 vsync = std::exchange(moments.vsync, 0); vsync != 0) {
        counts.activeUs = static_cast<u32>(nowUs - vsync);
    }
    moments.done = nowUs;
    moments.doneBeforeVsync = nowUs;
}

void CountSubmitted(InputInterrupts& counts, Moments& moments, u64 nowUs) {
    const u64 last = std::exchange(moments.submission, nowUs);
    Add(counts.betweenSubmissions, last != 0 ? nowUs - last : 0);
    if (moments.done != 0) {
        Add(counts.doneToSubmission, nowUs - moments.done);
    }
}

}  // namespace

void DrvSclIrqSetSclInts(SclIsrType type, Statistic event, u64 nowUs, u32 detail) {
    InputInterrupts& counts = gstSCInts[Raw(type)];
    Moments& moments = gu64ActTime[Raw(type)];
    CollectFinishedPorts(type, counts, nowUs);
    if (IsRealTime(type)) {
        counts.startedFence = static_cast<u16>(HalSclIrqQueryInfo(IrqQuery::StartFence, type).value);
    }

    switch (event) {
    case Statistic::Vsync:
        CountVsync(type, counts, moments, nowUs);
        break;
    case Statistic::Done:
        CountDone(counts, moments, nowUs);
        break;
    case Statistic::EncoderStart:
        break;
    case Statistic::LineMatched:
        ++counts.ports[detail].linesMatched;
        break;
    case Statistic::Submitted:
        CountSubmitted(counts, moments, nowUs);
        break;
    case Statistic::PortSubmitted:
        Count(gstProcessFps[Raw(type)][detail], nowUs);
        break;
    case Statistic::FenceAdvanced:
        if (IsRealTime(type)) {
            counts.submittedFence = static_cast<u16>(detail);
            SetSubmittedFrameCount(type, counts.submittedFence);
        }
        break;
    case Statistic::Late:
        ++counts.late;
        break;
    case Statistic::LateAndDropped:
        ++counts.lateAndDropped;
        break;
    }
}

const InputInterrupts& DrvSclIrqGetSclInts(SclIsrType type) {
    return gstSCInts[Raw(type)];
}

u32 DrvSclIrqGetFps(SclIsrType type, u32 port, RateOf which) {
    return (which == RateOf::Hardware ? gstHwFps : gstProcessFps)[Raw(type)][port].tenthsPerSecond;
}

void DrvSclIrqResetSclHistInts() {
    Clear(gstSCInts);
}

void DrvSclIrqInitVariable() {
    Clear(gstSCInts);
    Clear(gstHwFps);
    Clear(gstProcessFps);
    Clear(gu64ActTime);
    HalSclIrqInit();
}

void CountSubmission(SubmitCounter& counter, u64 nowUs) {
    ++counter.total;
    if (++counter.inWindow >= kFramesPerWindow) {
        counter.inWindow = 0;
        if (UpdateRate(counter.tenthsPerSecond, static_cast<u32>(nowUs - counter.windowStartUs))) {
            counter.windowStartUs = nowUs;
        }
    }
    if (counter.windowStartUs == 0) {
        counter.windowStartUs = nowUs;
    }
}

}  // namespace vemo::vpe
