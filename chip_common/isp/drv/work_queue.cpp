#include "isp/drv/work_queue.h"

#include <vemo/isp.h>

#include "base/atomic.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/sync.h"
#include "base/thread.h"

namespace vemo::isp {
namespace {

constexpr const char* kThreadName = "IspDriverThreadWq";
constexpr u32 kThreadPriority = 99;
constexpr u32 kRingEntries = 256;
constexpr u32 kWaitMs = 5000;
constexpr u32 kStopGraceMs = 5;

struct IspDriverThreadWqEntry {
    IspCallback function;
    void* data;
    u32 eventWord;
    bool valid;
};

// The adding and the taking side meet only in `pending`, so the interrupt never waits for the thread. What resets or
// frees the ring takes both locks.
struct IspDriverThreadWqPool {
    SpinLock addLock;
    u32 writeIndex = 0;

    Mutex takeLock;
    u32 readIndex = 0;

    Atomic<u32> pending;
    CamOsTsem posted{};
    Slot<Buffer<IspDriverThreadWqEntry>> storage;
    IspDriverThreadWqEntry* ring = nullptr;
    Slot<Thread> thread;
    Atomic<bool> stop;

    u32 workCounter = 0;
    u32 funcCounter = 0;
    u32 timeoutCounter = 0;
};
using Pool = IspDriverThreadWqPool;

constinit Pool _g_tIspDriverThreadWqPool;

s32 IspDriverThreadWqAdd(Pool& pool, IspCallback function, void* data, u32 eventWord) {
    const Guard guard(pool.addLock);
    if (pool.ring == nullptr || pool.pending.Load() >= kRingEntries) {
        return -1;
    }
    pool.ring[pool.writeIndex] = {function, data, eventWord, true};
    pool.writeIndex = (pool.writeIndex + 1) % kRingEntries;
    const u32 pending = pool.pending.Add(1);
    CamOsTsemUp(&pool.posted);
    return static_cast<s32>(pending);
}

bool IspDriverThreadWqGet(Pool& pool, IspDriverThreadWqEntry& entry) {
    const Guard guard(pool.takeLock);
    if (pool.pending.Load() == 0 || !pool.ring[pool.readIndex].valid) {
        return false;
    }
    entry = pool.ring[pool.readIndex];
    pool.ring[pool.readIndex].valid = false;
    pool.readIndex = (pool.readIndex + 1) % kRingEntries;
    pool.pending.Subtract(1);
    return true;
}

// Keeps both sides away from the ring.
struct RingGuard {
    explicit RingGuard(Pool& pool) : take(pool.takeLock), add(pool.addLock) {}

    Guard<Mutex> take;
    Guard<SpinLock> add;
};

// Drops what is pending.
void IspDriverThreadWqClean(Pool& pool, const RingGuard&) {
    pool.pending.Store(0);
    pool.writeIndex = 0;
    pool.readIndex = 0;
    if (pool.ring != nullptr) {
        std::fill_n(pool.ring, kRingEntries, IspDriverThreadWqEntry{});
    }
}

// Null makes every add fail.
void UseRing(Pool& pool, IspDriverThreadWqEntry* ring) {
    const RingGuard guard(pool);
    pool.ring = ring;
    IspDriverThreadWqClean(pool, guard);
}

// One wake-up takes everything, so the wake-ups of the later entries find the ring empty.
void Drain(Pool& pool) {
    IspDriverThreadWqEntry entry;
    while (IspDriverThreadWqGet(pool, entry)) {
        ++pool.funcCounter;
        entry.function(entry.data, entry.eventWord);
    }
}

void* IspDriverThreadWqProc(void* argument) {
    Pool& pool = *static_cast<Pool*>(argument);
    do {
        const int result = CamOsTsemTimedDown(&pool.posted, kWaitMs);
        if (result == CAM_OS_OK) {
            ++pool.workCounter;
            Drain(pool);
        } else if (result == CAM_OS_TIMEOUT) {
            ++pool.timeoutCounter;
        } else {
            CamOsPrintf("\n[IspDriverThreadWq] Wait Unknown, CamOsTsemTimedDown() = %d", result);
            break;
        }
    } while (!pool.stop.Load());

    CamOsPrintf("\n---[%s]--- Terminal !!! by ShouldStop=%d\n", kThreadName, pool.stop.Load());
    return nullptr;
}

void IspDriverThreadWqInit(Pool& pool) {
    pool.stop.Store(false);
    CamOsTsemInit(&pool.posted, 0);

    IspDriverThreadWqEntry* ring = pool.storage.Emplace(kRingEntries).data();
    VEMO_LOG_IF(ring == nullptr, "\n[%s] tWorks Alloc FAIL ======------", kThreadName);
    // Without a thread the ring would only fill up; posts that fail are at least reported.
    if (pool.thread.Emplace().Start(kThreadName, kThreadPriority, IspDriverThreadWqProc, &pool)) {
        UseRing(pool, ring);
    }
}

void IspDriverThreadWqRelease(Pool& pool) {
    if (!pool.thread) {
        return;
    }
    pool.stop.Store(true);
    CamOsTsemUp(&pool.posted);
    CamOsMsSleep(kStopGraceMs);
    pool.thread.Reset();
    pool.stop.Store(false);

    UseRing(pool, nullptr);
    pool.storage.Reset();
    CamOsTsemDeinit(&pool.posted);
}

}  // namespace

void IspDriverEarlyInit() {
    IspDriverThreadWqInit(_g_tIspDriverThreadWqPool);
}

void IspDriverFinalRelease() {
    IspDriverThreadWqRelease(_g_tIspDriverThreadWqPool);
}

s32 IspDriverThreadWqAddInISR(IspCallback function, void* data, u32 eventWord) {
    return function != nullptr ? IspDriverThreadWqAdd(_g_tIspDriverThreadWqPool, function, data, eventWord) : -1;
}

}  // namespace vemo::isp

using namespace vemo::isp;

void IspDriverThreadWqFlush() {
    IspDriverThreadWqClean(_g_tIspDriverThreadWqPool, RingGuard(_g_tIspDriverThreadWqPool));
}

u32 IspDriverThreadWqStatusNumWorks() {
    return _g_tIspDriverThreadWqPool.pending.Load();
}

u32 IspDriverThreadWqStatusWorkCounter() {
    return _g_tIspDriverThreadWqPool.workCounter;
}

u32 IspDriverThreadWqStatusFuncCounter() {
    return _g_tIspDriverThreadWqPool.funcCounter;
}

u32 IspDriverThreadWqStatusTimeoutCounter() {
    return _g_tIspDriverThreadWqPool.timeoutCounter;
}
