/*
 * Wraps the platform's mutexes, semaphores, timers and tasks in records, and turns the results of
 * creating and destroying them into true or false. A timer is filled in and armed at creation, and
 * its expiry handler arms it again through the same start function. The platform holds the timer
 * record's address meanwhile, so the record must stay where it is.
 */
#include "ge/drv/os.h"

namespace vemo::ge {
namespace {

void _DrvGeOsTimerNotify(void* argument) {
    OsTimer& record = *static_cast<OsTimer*>(argument);
    // Arming again is what makes the timer periodic. It is done before the callback, so the
    // callback's own running time does not lengthen the period.
    DrvGeOsStartTimer(record);
    if (record.callback != nullptr) {
        record.callback(0, 0);
    }
}

// Keeps in a record's state word whether the platform accepted the call.
bool Accepted(s32& state, int result) {
    state = result == CAM_OS_OK ? kOsObjectLive : kOsObjectNone;
    return result == CAM_OS_OK;
}

}  // namespace

bool DrvGeOsCreateMutex(OsMutex& mutex) {
    return mutex.Create();
}

bool DrvGeOsDestroyMutex(OsMutex& mutex) {
    return mutex.Destroy();
}

bool DrvGeOsObtainMutex(OsMutex& mutex) {
    return mutex.Lock();
}

bool DrvGeOsReleaseMutex(OsMutex& mutex) {
    return mutex.Unlock();
}

bool DrvGeOsCreateSemaphore(OsSemaphore& record, u32 count) {
    return CreateOsSemaphore(record.state, record.semaphore, count);
}

// The record counts as gone even when the platform refuses.
bool DrvGeOsDestroySemaphore(OsSemaphore& record) {
    record.state = kOsObjectNone;
    return DestroyOsSemaphore(record.state, record.semaphore);
}

void DrvGeOsObtainSemaphore(OsSemaphore& record) {
    CamOsTsemDown(&record.semaphore);
}

void DrvGeOsReleaseSemaphore(OsSemaphore& record) {
    CamOsTsemUp(&record.semaphore);
}

bool DrvGeOsCreateTimer(OsTimer& record, u32 periodMs, void (*callback)(u32, u32)) {
    // This overwrites the whole record, the platform's timer included, so the record must not be
    // one that is still armed.
    record = {.periodMs = periodMs, .callback = callback};
    return DrvGeOsStartTimer(record);
}

bool DrvGeOsStartTimer(OsTimer& record) {
    // The state is written at each re-arming too: a refusal there marks the record as gone, and
    // the timer stops.
    if (!Accepted(record.state, CamOsTimerAdd(&record.timer, record.periodMs, _DrvGeOsTimerNotify, &record))) {
        VEMO_ERROR("TimerAdd Fail\n");
        return false;
    }
    return true;
}

bool DrvGeOsCreateTask(OsTask& record, void* (*entry)(void*), void* argument, bool start) {
    return CreateOsTask(record.state, record.thread, entry, argument, "kge", start);
}

bool DrvGeOsDestroyTask(OsTask& record) {
    return DestroyOsTask(record.state, record.thread);
}

}  // namespace vemo::ge
