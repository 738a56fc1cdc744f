// Locks, semaphores and wait queues. They hold no resource and need no set-up, so each can be a constinit global.
#pragma once

#include <platform/sync.h>

#include "base/owner.h"

namespace vemo {

class Mutex : Pinned {
public:
    void Lock() { CamOsMutexLock(&_mutex); }
    void Unlock() { CamOsMutexUnlock(&_mutex); }

private:
    CamOsMutex _mutex{};
};

// Masks interrupts while it is held, so it may be shared with a handler.
class SpinLock : Pinned {
public:
    void Lock() { CamOsSpinLockIrqSave(&_lock); }
    void Unlock() { CamOsSpinUnlockIrqRestore(&_lock); }

private:
    CamOsSpinlock _lock{};
};

// Counts from 0 until it is reset.
class Semaphore : Pinned {
public:
    // Nobody may be waiting.
    void Reset(u32 count) { CamOsTsemInit(&_semaphore, count); }
    void Up() { CamOsTsemUp(&_semaphore); }
    void Down() { CamOsTsemDown(&_semaphore); }
    [[nodiscard]] bool TryDown() { return CamOsTsemTryDown(&_semaphore) == CAM_OS_OK; }
    // False when the time ran out.
    [[nodiscard]] bool DownWithin(u32 milliseconds) {
        return CamOsTsemTimedDown(&_semaphore, milliseconds) == CAM_OS_OK;
    }

    // A semaphore that counts from 1 is a lock that another thread may release.
    void Lock() { Down(); }
    void Unlock() { Up(); }

private:
    CamOsTsem _semaphore{};
};

class WaitQueue : Pinned {
public:
    enum class Signals { Ignored, EndTheWait };

    // Answers CAM_OS_OK, CAM_OS_TIMEOUT or CAM_OS_INTERRUPTED. The condition must not sleep.
    template <typename Condition>
    int WaitUntil(Condition condition, u32 milliseconds = CAM_OS_WAIT_FOREVER, Signals signals = Signals::Ignored) {
        const auto test = [](void* context) -> bool { return (*static_cast<Condition*>(context))(); };
        return CamOsWaitEvent(&_queue, test, &condition, milliseconds, signals == Signals::EndTheWait);
    }
    void WakeAll() { CamOsWakeUpAll(&_queue); }
    CamOsWaitQueue* Native() { return &_queue; }

private:
    CamOsWaitQueue _queue{};
};

// Holds a lock to the end of the scope.
template <typename Lockable>
class [[nodiscard]] Guard : Pinned {
public:
    explicit Guard(Lockable& lock) : _lock(lock) { _lock.Lock(); }
    ~Guard() { _lock.Unlock(); }

private:
    Lockable& _lock;
};

// Lets go of a held lock to the end of the scope.
template <typename Lockable>
class [[nodiscard]] Unguard : Pinned {
public:
    explicit Unguard(Lockable& lock) : _lock(lock) { _lock.Unlock(); }
    ~Unguard() { _lock.Lock(); }

private:
    Lockable& _lock;
};

}  // namespace vemo
