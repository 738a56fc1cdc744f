// The engine, and the jobs that wait for it or have left it.
//
// Jobs are numbered, and the hardware only tells which number it has reached. So a job is finished when that number
// has gone past its own, whether or not its interrupt was seen.
#pragma once

#include "base/sync.h"
#include "jpe/drv/ops.h"
#include "jpe/hal/engine.h"

namespace vemo::jpe {

// What the last interrupt was about.
enum class EngineState : u32 {
    None = 0,
    Busy = 1,
    Done = 2,
    BufferFull = 4,
    Dropped = 5,
    ResetDone = 6,
    Error = 10,
};

// The fields after the state are those of the last interrupt that found its job.
struct InterruptResult {
    EngineState state;
    u32 contextId;
    u32 lumaAddress;
    u32 pieceAddress;
    u32 pieceSize;
};

enum class JobStatus : s32 {
    Ok = 0,  // there is no job, or one was collected
    Encoding = 1,
    Done = 2,
    Stalled = 3,
    Dropped = 7,
    NotFound = 10,
};

struct EngineProgress {
    JobStatus status;  // of the context
    bool anyEncoding;
    bool contextEncoding;
    hal::MacroblockPosition position;
};

struct CollectedJob {
    JobStatus status;
    u32 size;
    u32 headerSize;
    bool heldFireLock;
};

struct QueueCounts {
    u32 encoding;
    u32 done;
    u32 contextEncoding;
    u32 contextDone;
    EngineState state;
};

class JpeIos : Pinned {
public:
    static constexpr u32 kNoContext = ~0u;

    ~JpeIos() { _Release(); }

    // Until this has succeeded no register is touched, and no job fires.
    s32 _SetBank(u32 cpuAddress);
    u32 BankAddress() const { return _engine.BankAddress(); }

    // Programs the engine, or fills the program's command list. Both need the device's fire lock.
    s32 _EncFire(JobProgram& program);
    // Takes back the job that was fired last, which has not started.
    void Withdraw(const Job& job);

    InterruptResult _IsrFunc();
    EngineState State();
    s32 _AddOutBuff(u32 address, u32 size);
    s32 _EncCancel();

    EngineProgress _CheckStatus(u32 contextId);
    // Frees the context's oldest finished job. Needs the context's lock.
    CollectedJob _EncDone(u32 contextId);
    QueueCounts Counts(u32 contextId);

private:
    void _Release() { _engine.ForgetJobs(); }
    void Enqueue(Job& job, bool throughQueue);
    void MoveFinishedJobs();
    Job* TakeFinishedJob(u32 contextId);

    EngineState Serve(u16 status);
    void DropJobsUpTo(u8 number);
    void ReportDone(hal::JobState current, u32 scanBytes);
    bool ReportPiece(const char* kind, u8 number, u32 scanBytes);
    Job* FindForInterrupt(const char* kind, const JobQueue& queue, u8 number) const;
    void Report(const Job& job, u32 pieceSize);

    SpinLock _lock;
    hal::Engine _engine;
    JobQueue _encoding;
    JobQueue _done;
    u8 _nextNumber = 1;
    // How the job that was fired last, and the one before it, reach the engine.
    bool _throughQueue = false;
    bool _previousThroughQueue = false;
    InterruptResult _result{};
};

// Empty without memory.
Counted<JpeIos> JpeIosAcquire();

// Numbers run from 1 to 255, and start again.
constexpr u8 NumberAfter(u8 number) {
    return number == 255 ? 1 : number + 1;
}

constexpr u8 NumberBefore(u8 number) {
    return number == 1 ? 255 : number - 1;
}

}  // namespace vemo::jpe
