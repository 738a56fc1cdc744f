// Owners of a thread, a timer and an interrupt handler.
#pragma once

#include <platform/thread.h>

#include "base/owner.h"

namespace vemo {

inline bool InInterrupt() {
    return CamOsInInterrupt() == CAM_OS_OK;
}

class Thread {
public:
    // The thread sleeps until WakeUp.
    bool Create(const char* name, u32 priority, void* (*entry)(void*), void* argument) {
        const CamOsThreadAttributes attributes{name, priority};
        CamOsThread* thread = nullptr;
        if (CamOsThreadCreate(&thread, &attributes, entry, argument) != CAM_OS_OK) {
            return false;
        }
        _thread.Reset(thread);
        return true;
    }
    bool WakeUp() { return CamOsThreadWakeUp(_thread.Get()) == CAM_OS_OK; }
    bool Start(const char* name, u32 priority, void* (*entry)(void*), void* argument) {
        return Create(name, priority, entry, argument) && WakeUp();
    }
    // Waits for the entry to return. A thread that sleeps on a semaphore has to be raised first.
    void Stop() { _thread.Reset(); }
    explicit operator bool() const { return static_cast<bool>(_thread); }

private:
    Handle<CamOsThread, CamOsThreadStop> _thread;
};

// A one-shot timer. Its callback must not sleep.
class Timer : Pinned {
public:
    ~Timer() { Cancel(); }

    bool Arm(u32 milliseconds, void (*callback)(void*), void* argument) {
        return CamOsTimerAdd(&_timer, milliseconds, callback, argument) == CAM_OS_OK;
    }
    // Waits for a running callback, so hold no lock that it takes.
    void Cancel() { CamOsTimerDelete(&_timer); }

private:
    CamOsTimer _timer{};
};

class Irq : Pinned {
public:
    ~Irq() { Free(); }

    // Answers 0 or a negated error number. `name` must outlive the request.
    int Request(u32 number, CamOsIrqHandler handler, const char* name, void* cookie = nullptr, u32 flags = 0) {
        Free();
        const int result = CamOsIrqRequest(number, handler, flags, name, cookie);
        if (result == 0) {
            _number = number;
            _cookie = cookie;
        }
        return result;
    }
    void Free() {
        if (_number != 0) {
            CamOsIrqFree(std::exchange(_number, 0), _cookie);
        }
    }
    void SetAffinityHint(u32 cpuMask) const {
        if (_number != 0) {
            CamOsIrqSetAffinityHint(_number, cpuMask);
        }
    }

    explicit operator bool() const { return _number != 0; }
    u32 Number() const { return _number; }

private:
    u32 _number = 0;
    void* _cookie = nullptr;
};

}  // namespace vemo
