// Periodic timers, made of the platform's one-shot ones.
#include <platform/thread.h>

#include "base/atomic.h"
#include "base/engine_os.h"
#include "hdmitx/debug.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constinit Atomic<s32> gLastTimerId;

// Holds the timer's own spin lock with interrupts off, so an interrupt on the same CPU cannot spin
// on a lock that its own CPU holds.
class [[nodiscard]] TimerGuard : Pinned {
public:
    explicit TimerGuard(DrvHdmitxOsTimer& timer) : _lock(ObjectIn<CamOsSpinlock>(timer.lock)) {
        CamOsSpinLockIrqSave(&_lock);
    }
    ~TimerGuard() { CamOsSpinUnlockIrqRestore(&_lock); }

private:
    CamOsSpinlock& _lock;
};

CamOsTimer* OneShot(DrvHdmitxOsTimer& timer) {
    return &ObjectIn<CamOsTimer>(timer.timer);
}

void Notify(void* record);

// The caller holds the timer's lock. The record's address goes to Notify, so the record must not
// move or go away while the timer is armed.
bool Arm(DrvHdmitxOsTimer& timer) {
    return CamOsTimerAdd(OneShot(timer), timer.periodMs, Notify, &timer) == CAM_OS_OK;
}

void Notify(void* record) {
    auto& timer = *static_cast<DrvHdmitxOsTimer*>(record);
    void (*callback)() = nullptr;
    {
        const TimerGuard guard(timer);
        // A negative id ends the cycle: the timer is not armed again and the callback is not run.
        if (timer.id < 0) {
            return;
        }
        // Armed before the callback runs, so the callback's running time is not added to the
        // period.
        if (timer.active && !Arm(timer)) {
            HDMITX_ERROR("%s %d: CamOsTimerAdd Fail\n");
        }
        callback = timer.callback;
    }
    // Called from a copy after the lock is released, so a slow callback does not keep others
    // waiting with interrupts off.
    if (callback != nullptr) {
        callback();
    }
}

// Keeps the timer from arming itself again, and answers whether it had been stopped already. It is then to be deleted
// outside the lock, for that waits for a Notify that may need the lock.
bool MarkStopped(DrvHdmitxOsTimer& timer) {
    const TimerGuard guard(timer);
    timer.active = false;
    return std::exchange(timer.stopped, true);
}

}  // namespace

bool DrvHdmitxOsStartTimer(DrvHdmitxOsTimer& timer) {
    const TimerGuard guard(timer);
    timer.active = true;
    // Lets the next stop delete the one-shot timer again, instead of taking it for stopped
    // already.
    timer.stopped = false;
    if (!Arm(timer)) {
        VEMO_ERROR("TimerStart Fail\n");
        return false;
    }
    return true;
}

}  // namespace vemo::hdmitx

using namespace vemo;
using namespace vemo::hdmitx;

// The caller fills in periodMs and callback beforehand, because a successful creation also starts
// the timer.
u32 DrvHdmitxOsCreateTimer(DrvHdmitxOsTimer* timer) {
    const TimerGuard guard(*timer);
    if (CamOsTimerInit(OneShot(*timer)) != CAM_OS_OK) {
        timer->id = kOsObjectNone;
        VEMO_ERROR("TimerInit Fail\n");
        return false;
    }
    timer->active = true;
    timer->stopped = false;
    timer->id = gLastTimerId.Add(1);
    if (!Arm(*timer)) {
        timer->id = 0;
        VEMO_ERROR("TimerAdd Fail\n");
        return false;
    }
    return true;
}

u32 DrvHdmitxOsStopTimer(DrvHdmitxOsTimer* timer) {
    if (MarkStopped(*timer)) {
        HDMITX_OS_LOG(VEMO_RED("%s %d, TimerStop Already Stop\n"), __func__, __LINE__);
    } else {
        // Only the first stop deletes the one-shot timer. The id, period and callback stay, so
        // DrvHdmitxOsStartTimer can start it again.
        CamOsTimerDelete(OneShot(*timer));
    }
    return true;
}

u32 DrvHdmitxOsDeleteTimer(DrvHdmitxOsTimer* timer) {
    MarkStopped(*timer);
    // Deletes even when the timer had been stopped before, unlike DrvHdmitxOsStopTimer. The record
    // is cleared only after this succeeds; after a failure it keeps its id and callback but stays
    // marked as stopped.
    if (CamOsTimerDelete(OneShot(*timer)) != CAM_OS_OK) {
        VEMO_ERROR("TimerDelete Fail\n");
        return false;
    }
    const TimerGuard guard(*timer);
    timer->periodMs = 0;
    timer->callback = nullptr;
    timer->id = kOsObjectNone;
    return true;
}
