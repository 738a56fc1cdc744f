#include "base/engine_os.h"

#include <platform/thread.h>

namespace vemo {
namespace {

constexpr u32 kTaskPriority = 50;

}  // namespace

bool CreateOsTask(s32& state, void*& thread, void* (*entry)(void*), void* argument, const char* name, bool wake,
                  Caller caller) {
    const CamOsThreadAttributes attributes{name, kTaskPriority};
    CamOsThread* created = nullptr;
    if (CamOsThreadCreate(&created, &attributes, entry, argument) != CAM_OS_OK) {
        state = kOsObjectNone;
        VEMO_ERROR_AS(caller, "%s %d, CamOsThreadCreate Fail\n");
        return false;
    }
    thread = created;
    if (!wake) {
        return true;
    }
    if (CamOsThreadWakeUp(created) != CAM_OS_OK) {
        state = kOsObjectNone;
        VEMO_ERROR_AS(caller, "%s %d, CamOsThreadWakeUp Fail\n");
        return false;
    }
    state = kOsObjectLive;
    return true;
}

bool DestroyOsTask(s32& state, void* thread, Caller caller) {
    if (thread == nullptr || CamOsThreadStop(static_cast<CamOsThread*>(thread)) != CAM_OS_OK) {
        VEMO_ERROR_AS(caller, "%s %d, CamOsThreadStop Fail\n");
        return false;
    }
    state = kOsObjectNone;
    return true;
}

bool CreateOsMutex(s32& state, CamOsMutex& mutex, Caller caller) {
    state = CamOsMutexInit(&mutex) == CAM_OS_OK ? kOsObjectLive : kOsObjectNone;
    if (state != kOsObjectLive) {
        VEMO_ERROR_AS(caller, "%s %d, MutexCreate Fail\n");
    }
    return state == kOsObjectLive;
}

bool DestroyOsMutex(s32& state, CamOsMutex& mutex, Caller caller) {
    if (CamOsMutexDestroy(&mutex) != CAM_OS_OK) {
        VEMO_ERROR_AS(caller, "%s %d, Mutex Destroy Fail\n");
        return false;
    }
    state = kOsObjectNone;
    return true;
}

bool LockOsMutex(CamOsMutex& mutex, Caller caller) {
    if (CamOsMutexLock(&mutex) != CAM_OS_OK) {
        VEMO_ERROR_AS(caller, "%s %d, Mutex Lock Fail\n");
        return false;
    }
    return true;
}

bool UnlockOsMutex(CamOsMutex& mutex, Caller caller) {
    if (CamOsMutexUnlock(&mutex) != CAM_OS_OK) {
        VEMO_ERROR_AS(caller, "%s %d, Mutex UnLock Fail\n");
        return false;
    }
    return true;
}

bool CreateOsSemaphore(s32& state, CamOsTsem& semaphore, u32 count, Caller caller) {
    if (CamOsTsemInit(&semaphore, count) != CAM_OS_OK) {
        state = kOsObjectNone;
        VEMO_ERROR_AS(caller, "%s %d, Semaphore Create Fail\n");
        return false;
    }
    state = kOsObjectLive;
    return true;
}

bool DestroyOsSemaphore(s32& state, CamOsTsem& semaphore, Caller caller) {
    if (CamOsTsemDeinit(&semaphore) != CAM_OS_OK) {
        VEMO_ERROR_AS(caller, "%s %d, Semaphore Destroy Fail\n");
        return false;
    }
    state = kOsObjectNone;
    return true;
}

}  // namespace vemo
