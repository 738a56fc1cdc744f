#include "isp/drv/work_queue.h"

#include <vemo/isp.h>

#include <algorithm>

#include "base/atomic.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/thread.h"
#include "base/work_ring.h"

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

struct IspDriverThreadWqPool {
    WorkRing<IspDriverThreadWqEntry, kRingEntries> ring;
    Slot<Buffer<IspDriverThreadWqEntry>> storage;
    Slot<Thread> thread;
    Atomic<bool> stop;

    u32 workCounter = 0;
    u32 funcCounter = 0;
    u32 timeoutCounter = 0;
};
using Pool = IspDriverThreadWqPool;

constinit Pool _g_tIspDriverThreadWqPool;

s32 IspDriverThreadWqAdd(Pool& pool, IspCallback function, void* data, u32 eventWord) {
    // A full ring and a missing one are one failure to the interrupt.
    return std::max(pool.ring.Post({function, data, eventWord, true}), s32{-1});
}

bool IspDriverThreadWqGet(Pool& pool, IspDriverThreadWqEntry& entry) {
    return pool.ring.Take(entry) >= 0;
}

// Drops what is pending.
void IspDriverThreadWqClean(Pool& pool) {
    pool.ring.Flush();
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
        const int result = pool.ring.Wait(kWaitMs);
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
    pool.ring.OpenSemaphore();

    IspDriverThreadWqEntry* ring = pool.storage.Emplace(kRingEntries).data();
    VEMO_LOG_IF(ring == nullptr, "\n[%s] tWorks Alloc FAIL ======------", kThreadName);
    // Without a thread the ring would only fill up; posts that fail are at least reported.
    if (pool.thread.Emplace().Start(kThreadName, kThreadPriority, IspDriverThreadWqProc, &pool)) {
        pool.ring.Use(ring);
    }
}

void IspDriverThreadWqRelease(Pool& pool) {
    if (!pool.thread) {
        return;
    }
    pool.stop.Store(true);
    pool.ring.Wake();
    CamOsMsSleep(kStopGraceMs);
    pool.thread.Reset();
    pool.stop.Store(false);

    pool.ring.Use(nullptr);
    pool.storage.Reset();
    pool.ring.CloseSemaphore();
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
    IspDriverThreadWqClean(_g_tIspDriverThreadWqPool);
}

u32 IspDriverThreadWqStatusNumWorks() {
    return _g_tIspDriverThreadWqPool.ring.Pending();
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
