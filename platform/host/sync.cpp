// Locks, semaphores and wait queues. Their state lives in the caller's object, which starts out zeroed.
#include <platform/nodes.h>
#include <platform/sync.h>

#include <utility>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

namespace {

// A zeroed object reads as free and not destroyed, so a mutex works even before CamOsMutexInit.
struct MutexState {
    host::Task* owner;
    bool destroyed;
};

struct SpinlockState {
    bool held;
};

struct SemaphoreState {
    u32 count;
    // Counts the threads inside CamOsTsemTimedDown, so that CamOsTsemDeinit can refuse while there
    // are any.
    u32 waiters;
    bool destroyed;
};

struct WaitQueueState {
    // Only compared for inequality with an earlier reading, so it may wrap.
    u32 wakeUps;
};

// Overlays the state on the caller's own storage. The assertion stops the build if a state
// outgrows it.
template <typename State, typename Object>
State& StateOf(Object* object) {
    static_assert(sizeof(State) <= sizeof(object->opaque));
    return *reinterpret_cast<State*>(object->opaque);
}

host::Scheduler& Scheduler() {
    return System::The().scheduler;
}

std::optional<host::Time> Timeout(u32 milliseconds) {
    if (milliseconds == CAM_OS_WAIT_FOREVER) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(milliseconds);
}

int Refuse(const char* what) {
    sim::Fault(what);
    return CAM_OS_FAIL;
}

// The caller must have seen the mutex free, with no pre-emption point since.
int Take(CamOsMutex* mutex) {
    MutexState& state = StateOf<MutexState>(mutex);
    if (state.destroyed) {
        return Refuse("a destroyed mutex is taken");
    }
    state.owner = &Scheduler().Current();
    // The key is an address inside the mutex, because the address of its start is also that of any
    // structure that begins with it.
    System::The().ledger.Add(&state.destroyed, "a held mutex");
    return CAM_OS_OK;
}

}  // namespace

int CamOsMutexInit(CamOsMutex* mutex) {
    MutexState& state = StateOf<MutexState>(mutex);
    // The ledger is asked, not the owner field, as the memory may hold anything before it is
    // initialised.
    if (System::The().ledger.Held().contains(&state.destroyed)) {
        return Refuse("a held mutex is initialised");
    }
    state = {};
    return CAM_OS_OK;
}

int CamOsMutexDestroy(CamOsMutex* mutex) {
    MutexState& state = StateOf<MutexState>(mutex);
    if (state.owner != nullptr || state.destroyed) {
        return Refuse("a mutex is destroyed while it is held, or twice");
    }
    state.destroyed = true;
    return CAM_OS_OK;
}

int CamOsMutexLock(CamOsMutex* mutex) {
    const MutexState& state = StateOf<MutexState>(mutex);
    Scheduler().PreemptionPoint();
    // In an interrupt the current task is the interrupted one and may rightly own the mutex. That
    // case goes on to Block, which reports the attempt to sleep.
    if (state.owner == &Scheduler().Current() && !Scheduler().InInterrupt()) {
        sim::Fatal("a mutex is taken twice");
    }
    // Nothing else runs between the end of Block and Take, so two waiters cannot both find the
    // mutex free.
    return Scheduler().Block("a mutex", [&state] { return state.owner == nullptr; }) ? Take(mutex) : CAM_OS_FAIL;
}

int CamOsMutexTryLock(CamOsMutex* mutex) {
    if (Scheduler().InInterrupt()) {
        return Refuse("a mutex is tried in an interrupt");
    }
    Scheduler().PreemptionPoint();
    return StateOf<MutexState>(mutex).owner == nullptr ? Take(mutex) : CAM_OS_RESOURCE_BUSY;
}

int CamOsMutexUnlock(CamOsMutex* mutex) {
    MutexState& state = StateOf<MutexState>(mutex);
    if (state.owner != &Scheduler().Current()) {
        return Refuse("a mutex is released by a thread that does not hold it");
    }
    // The owner is cleared before the pre-emption point, where a waiter may already run and take
    // the mutex.
    state.owner = nullptr;
    System::The().ledger.Remove(&state.destroyed, "a mutex");
    Scheduler().Wake();
    Scheduler().PreemptionPoint();
    return CAM_OS_OK;
}

void CamOsSpinLockIrqSave(CamOsSpinlock* lock) {
    Scheduler().PreemptionPoint();
    // No task switch happens while a spin lock is held, so finding it held means that waiting
    // would never end. The pre-emption point has to come first, as it does nothing once the lock
    // is entered.
    if (std::exchange(StateOf<SpinlockState>(lock).held, true)) {
        sim::Fatal("a spin lock is taken twice");
    }
    Scheduler().EnterSpinLock();
}

void CamOsSpinUnlockIrqRestore(CamOsSpinlock* lock) {
    if (!std::exchange(StateOf<SpinlockState>(lock).held, false)) {
        sim::Fault("a spin lock is released that is not held");
        return;
    }
    // Leaving comes before the pre-emption point, which would otherwise still count as atomic.
    // Interrupts that were held off are served there, unless another spin lock is still held.
    Scheduler().LeaveSpinLock();
    Scheduler().PreemptionPoint();
}

int CamOsTsemInit(CamOsTsem* semaphore, u32 count) {
    StateOf<SemaphoreState>(semaphore) = {.count = count};
    return CAM_OS_OK;
}

int CamOsTsemDeinit(CamOsTsem* semaphore) {
    SemaphoreState& state = StateOf<SemaphoreState>(semaphore);
    if (state.waiters != 0) {
        return Refuse("a semaphore is destroyed while a thread waits for it");
    }
    state.destroyed = true;
    return CAM_OS_OK;
}

void CamOsTsemUp(CamOsTsem* semaphore) {
    SemaphoreState& state = StateOf<SemaphoreState>(semaphore);
    if (state.destroyed) {
        sim::Fault("a destroyed semaphore is raised");
    }
    ++state.count;
    Scheduler().Wake();
    Scheduler().PreemptionPoint();
}

void CamOsTsemDown(CamOsTsem* semaphore) {
    CamOsTsemTimedDown(semaphore, CAM_OS_WAIT_FOREVER);
}

int CamOsTsemTimedDown(CamOsTsem* semaphore, u32 milliseconds) {
    SemaphoreState& state = StateOf<SemaphoreState>(semaphore);
    Scheduler().PreemptionPoint();
    if (state.destroyed) {
        return Refuse("a destroyed semaphore is taken");
    }
    const auto isRaised = [&state] { return state.count > 0; };
    ++state.waiters;
    const bool raised = Scheduler().Block("a semaphore", isRaised, Timeout(milliseconds));
    --state.waiters;
    // Subtracts 1 if the semaphore was raised and 0 after a time-out. No pre-emption point lies
    // between the end of Block and this line, so the count cannot have dropped to 0 meanwhile.
    state.count -= raised;
    return raised ? CAM_OS_OK : CAM_OS_TIMEOUT;
}

// Never waits, so unlike CamOsTsemDown it may be called in an interrupt or under a spin lock.
int CamOsTsemTryDown(CamOsTsem* semaphore) {
    SemaphoreState& state = StateOf<SemaphoreState>(semaphore);
    Scheduler().PreemptionPoint();
    if (state.count == 0) {
        return CAM_OS_RESOURCE_BUSY;
    }
    --state.count;
    return CAM_OS_OK;
}

int CamOsWaitEvent(CamOsWaitQueue* queue, bool (*condition)(void*), void* context, u32 milliseconds,
                   bool interruptible) {
    const WaitQueueState& state = StateOf<WaitQueueState>(queue);
    const sim::VirtualClock& clock = System::The().chip.time;
    const host::Time start = clock.Now();
    host::Task& task = Scheduler().Current();
    for (;;) {
        // Read before the condition is tested. If a wake-up comes while the condition runs, the
        // count differs from this reading and Block returns at once instead of missing it.
        const u32 seen = state.wakeUps;
        if (condition(context)) {
            return CAM_OS_OK;
        }
        // The condition was tested first, so it wins over a signal that arrived as well. The
        // signal is used up here and interrupts one wait only.
        if (interruptible && std::exchange(task.signalled, false)) {
            return CAM_OS_INTERRUPTED;
        }
        // The limit covers the whole call, not each round. With 100 ms allowed and a wake-up after
        // 30 ms that leaves the condition false, the next round waits 70 ms at most.
        std::optional<host::Time> left = Timeout(milliseconds);
        if (left) {
            *left = std::max(*left - (clock.Now() - start), host::Time{0});
        }
        const auto isWoken = [&] { return state.wakeUps != seen || (interruptible && task.signalled); };
        if (!Scheduler().Block("a wait queue", isWoken, left)) {
            // A last look, since the condition may have become true without a wake-up.
            return condition(context) ? CAM_OS_OK : CAM_OS_TIMEOUT;
        }
    }
}

void CamOsWakeUpAll(CamOsWaitQueue* queue) {
    // A wake-up is not stored for later: a wait that starts afterwards takes the new count as its
    // starting point.
    ++StateOf<WaitQueueState>(queue).wakeUps;
    Scheduler().Wake();
    Scheduler().PreemptionPoint();
}

// Only notes the queue and does not wait. With a null table there is nothing to note.
void CamPollWait(CamPollTable* table, CamOsWaitQueue* queue) {
    if (table != nullptr) {
        table->queues.push_back(queue);
    }
}
