// Counts and timings of each input, for the debug files. Threads and the interrupt update them without a lock, so one
// may now and then be lost.
#pragma once

#include "vpe/hal/context.h"

namespace vemo::vpe {

// A rate that is worked out once in a thousand frames.
struct FrameRate {
    u32 inWindow;
    u32 windowStartUs;
    u32 tenthsPerSecond;
};

// The last of some durations, and how all of them were spread. The last bucket is open-ended.
struct Durations {
    static constexpr u32 kBucketMs = 10;

    u32 lastUs;
    std::array<u32, 11> buckets;
};

struct PortInterrupts {
    u32 linesMatched;
    u32 done;
    u32 lastAddress;
    bool active;
};

struct InputInterrupts {
    u32 vsyncs;
    u32 done;
    std::array<PortInterrupts, kPorts> ports;
    u32 activeUs;
    u32 blankingUs;
    Durations betweenSubmissions;
    Durations doneToSubmission;
    u16 submittedFence;
    u16 startedFence;
    u8 late;
    u8 lateAndDropped;
};

enum class Statistic {
    Vsync,
    Done,
    EncoderStart,
    LineMatched,  // of a port
    Submitted,
    PortSubmitted,  // of a port
    FenceAdvanced,  // to a value
    Late,
    LateAndDropped,
};

// Counts an event, and the ports that have finished since the last. `detail` is the event's port or value.
void DrvSclIrqSetSclInts(SclIsrType type, Statistic event, u64 nowUs, u32 detail = 0);

const InputInterrupts& DrvSclIrqGetSclInts(SclIsrType type);

enum class RateOf { Hardware, Submissions };
// In tenths of a frame per second.
u32 DrvSclIrqGetFps(SclIsrType type, u32 port, RateOf which);

// Clears the counts of all inputs, and keeps the rates.
void DrvSclIrqResetSclHistInts();
void DrvSclIrqInitVariable();

// An instance's own count for one of its ports.
void CountSubmission(SubmitCounter& counter, u64 nowUs);

}  // namespace vemo::vpe
