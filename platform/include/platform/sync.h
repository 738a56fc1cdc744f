/* Locks, semaphores and wait queues. Each is ready for use when zeroed, so a global needs no set-up. */
#ifndef PLATFORM_SYNC_H
#define PLATFORM_SYNC_H

#include <platform/result.h>

VEMO_BEGIN_DECLS

#define CAM_OS_WAIT_FOREVER 0xFFFFFFFFu

/* Thread context only; not recursive; released by the thread that took it. Init revives a destroyed mutex. */
typedef struct CamOsMutex {
    uintptr_t opaque[24];
} CamOsMutex;

int CamOsMutexInit(CamOsMutex* mutex);
int CamOsMutexDestroy(CamOsMutex* mutex);
int CamOsMutexLock(CamOsMutex* mutex);
/* CAM_OS_RESOURCE_BUSY when it is held. */
int CamOsMutexTryLock(CamOsMutex* mutex);
int CamOsMutexUnlock(CamOsMutex* mutex);

/* Any context. Masks interrupts while held; the holder must not sleep. */
typedef struct CamOsSpinlock {
    uintptr_t opaque[16];
} CamOsSpinlock;

void CamOsSpinLockIrqSave(CamOsSpinlock* lock);
void CamOsSpinUnlockIrqRestore(CamOsSpinlock* lock);

/* A counting semaphore; zeroed, its count is 0. Up and TryDown work in any context. Signals end no wait. */
typedef struct CamOsTsem {
    uintptr_t opaque[24];
} CamOsTsem;

int CamOsTsemInit(CamOsTsem* semaphore, u32 count);
int CamOsTsemDeinit(CamOsTsem* semaphore);
void CamOsTsemUp(CamOsTsem* semaphore);
void CamOsTsemDown(CamOsTsem* semaphore);
/* CAM_OS_TIMEOUT when the time runs out. */
int CamOsTsemTimedDown(CamOsTsem* semaphore, u32 milliseconds);
/* CAM_OS_RESOURCE_BUSY when the count is 0. */
int CamOsTsemTryDown(CamOsTsem* semaphore);

typedef struct CamOsWaitQueue {
    uintptr_t opaque[24];
} CamOsWaitQueue;

/*
 * Sleeps until `condition(context)` holds; it is tested first and after every wake-up, and must not sleep.
 * Answers CAM_OS_OK, CAM_OS_TIMEOUT or, when `interruptible` and a signal arrives, CAM_OS_INTERRUPTED.
 */
int CamOsWaitEvent(CamOsWaitQueue* queue, bool (*condition)(void* context), void* context, u32 milliseconds,
                   bool interruptible);
/* Any context. */
void CamOsWakeUpAll(CamOsWaitQueue* queue);

VEMO_END_DECLS

#endif
