/* Locks, semaphores and wait queues: the kernel's own, kept inside the interface's opaque records. */
#include <linux/mutex.h>
#include <linux/sched.h>
#include <linux/semaphore.h>

#include <platform/sync.h>

#include "companion.h"

/* Keeps kernel locks, semaphores and wait queues inside records that the caller owns, and turns
   kernel results into CAM_OS codes. Each record starts with a `ready` flag, and the functions that
   reach the kernel object set it up on first use, so a zeroed record works without an init call.
   Timeouts are given in milliseconds and converted to jiffies, with CAM_OS_WAIT_FOREVER for no
   limit. */
DEFINE_SPINLOCK(firstUseLock);

typedef struct Mutex {
    bool ready;
    struct mutex mutex;
} Mutex;
ASSERT_FITS(Mutex, CamOsMutex);

static struct mutex* KernelMutex(CamOsMutex* opaque) {
    Mutex* mutex = (Mutex*)opaque;
    ON_FIRST_USE(mutex, mutex_init(&mutex->mutex));
    return &mutex->mutex;
}

/* Only clears the record, which leaves `ready` false, so the next KernelMutex call sets up the
   mutex. Must not be called on a mutex that is held or waited for, whose state it would wipe. */
int CamOsMutexInit(CamOsMutex* mutex) {
    *mutex = (CamOsMutex){};
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsMutexInit);

int CamOsMutexDestroy(CamOsMutex* mutex) {
    /* Going through KernelMutex means that even a mutex that was never locked is a valid one when
       it is destroyed. */
    mutex_destroy(KernelMutex(mutex));
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsMutexDestroy);

int CamOsMutexLock(CamOsMutex* mutex) {
    mutex_lock(KernelMutex(mutex));
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsMutexLock);

int CamOsMutexTryLock(CamOsMutex* mutex) {
    return mutex_trylock(KernelMutex(mutex)) ? CAM_OS_OK : CAM_OS_RESOURCE_BUSY;
}
EXPORT_SYMBOL_GPL(CamOsMutexTryLock);

int CamOsMutexUnlock(CamOsMutex* mutex) {
    mutex_unlock(KernelMutex(mutex));
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsMutexUnlock);

typedef struct Spinlock {
    bool ready;
    spinlock_t lock;
    /* Belongs to whoever holds the lock, and is written and read only under it. */
    unsigned long holderIrqFlags;
} Spinlock;
ASSERT_FITS(Spinlock, CamOsSpinlock);

void CamOsSpinLockIrqSave(CamOsSpinlock* opaque) {
    Spinlock* lock = (Spinlock*)opaque;
    ON_FIRST_USE(lock, spin_lock_init(&lock->lock));
    unsigned long flags;
    /* The flags go to a local first. Saved straight into the record, those of a processor still
       waiting would overwrite the holder's. */
    spin_lock_irqsave(&lock->lock, flags);
    lock->holderIrqFlags = flags;
}
EXPORT_SYMBOL_GPL(CamOsSpinLockIrqSave);

void CamOsSpinUnlockIrqRestore(CamOsSpinlock* opaque) {
    Spinlock* lock = (Spinlock*)opaque;
    /* Needs no first-use check, as the lock call before it has made one. */
    spin_unlock_irqrestore(&lock->lock, lock->holderIrqFlags);
}
EXPORT_SYMBOL_GPL(CamOsSpinUnlockIrqRestore);

static long TimeoutJiffies(u32 milliseconds) {
    /* Zero stays zero, which makes a wait check once without sleeping. Other times get an extra
       jiffy, because the current one is already partly over. */
    return milliseconds == CAM_OS_WAIT_FOREVER ? MAX_SCHEDULE_TIMEOUT : AtLeastJiffies(milliseconds);
}

typedef struct Semaphore {
    bool ready;
    struct semaphore semaphore;
} Semaphore;
ASSERT_FITS(Semaphore, CamOsTsem);

static struct semaphore* KernelSemaphore(CamOsTsem* opaque) {
    Semaphore* semaphore = (Semaphore*)opaque;
    /* Starts at zero, so a down on a semaphore that nobody initialised waits for the first up. */
    ON_FIRST_USE(semaphore, sema_init(&semaphore->semaphore, 0));
    return &semaphore->semaphore;
}

int CamOsTsemInit(CamOsTsem* opaque, u32 count) {
    Semaphore* semaphore = (Semaphore*)opaque;
    sema_init(&semaphore->semaphore, count);
    /* Set last and with release order, so a processor that sees the flag also sees the semaphore.
       Without the flag, the first use would reset the count to 0. */
    smp_store_release(&semaphore->ready, true);
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTsemInit);

int CamOsTsemDeinit(CamOsTsem* semaphore) {
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTsemDeinit);

void CamOsTsemUp(CamOsTsem* semaphore) {
    up(KernelSemaphore(semaphore));
}
EXPORT_SYMBOL_GPL(CamOsTsemUp);

void CamOsTsemDown(CamOsTsem* semaphore) {
    /* In slices, or the kernel would report a worker thread that has nothing to do as hung. */
    const long slice = 30 * HZ;
    /* A non-zero result means that the slice ran out, so the wait starts again. The loop ends only
       once the count was taken. */
    while (down_timeout(KernelSemaphore(semaphore), slice)) {
    }
}
EXPORT_SYMBOL_GPL(CamOsTsemDown);

int CamOsTsemTimedDown(CamOsTsem* semaphore, u32 milliseconds) {
    if (milliseconds == CAM_OS_WAIT_FOREVER) {
        CamOsTsemDown(semaphore);
        return CAM_OS_OK;
    }
    /* With 0 milliseconds this takes a free count or reports CAM_OS_TIMEOUT at once. */
    return down_timeout(KernelSemaphore(semaphore), AtLeastJiffies(milliseconds)) ? CAM_OS_TIMEOUT : CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTsemTimedDown);

int CamOsTsemTryDown(CamOsTsem* semaphore) {
    /* down_trylock() returns 0 on success, the opposite of mutex_trylock(). */
    return down_trylock(KernelSemaphore(semaphore)) ? CAM_OS_RESOURCE_BUSY : CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTsemTryDown);

typedef struct WaitQueue {
    bool ready;
    wait_queue_head_t head;
} WaitQueue;
ASSERT_FITS(WaitQueue, CamOsWaitQueue);

wait_queue_head_t* KernelWaitQueue(CamOsWaitQueue* opaque) {
    WaitQueue* queue = (WaitQueue*)opaque;
    ON_FIRST_USE(queue, init_waitqueue_head(&queue->head));
    return &queue->head;
}

/* Sleeps until the condition holds, the time is up or, if heeded, a signal arrives. The condition
   is tested first in each round, so one that comes true just at the deadline still counts as
   success. It is called with the task already marked as sleeping, so it should not sleep itself. */
int CamOsWaitEvent(CamOsWaitQueue* queue, bool (*condition)(void* context), void* context, u32 milliseconds,
                   bool interruptible) {
    /* A kernel thread gets no signals, but a request to stop it would look like one. */
    const bool heedSignals = interruptible && !(current->flags & PF_KTHREAD);
    wait_queue_head_t* head = KernelWaitQueue(queue);
    long jiffiesLeft = TimeoutJiffies(milliseconds);
    int result;

    DEFINE_WAIT(waiter);
    for (;;) {
        /* Joins the queue before the test. A wake-up that falls between the test and the sleep
           then makes the task runnable again, where the reverse order would miss it. TASK_IDLE
           ignores signals and keeps the wait out of the load average. */
        prepare_to_wait(head, &waiter, heedSignals ? TASK_INTERRUPTIBLE : TASK_IDLE);
        if (condition(context)) {
            result = CAM_OS_OK;
            break;
        }
        if (jiffiesLeft == 0) {
            result = CAM_OS_TIMEOUT;
            break;
        }
        if (heedSignals && signal_pending(current)) {
            result = CAM_OS_INTERRUPTED;
            break;
        }
        /* Returns what is left, so a wake-up with the condition still false does not restart the
           clock: of 10 jiffies, one after 4 leaves 6. MAX_SCHEDULE_TIMEOUT comes back unchanged. */
        jiffiesLeft = schedule_timeout(jiffiesLeft);
    }
    /* Every way out passes here, since the waiter is on this stack and must leave the queue before
       the function returns. */
    finish_wait(head, &waiter);
    return result;
}
EXPORT_SYMBOL_GPL(CamOsWaitEvent);

void CamOsWakeUpAll(CamOsWaitQueue* queue) {
    /* Waiters test their condition again, so whatever it reads must be changed before this call. */
    wake_up_all(KernelWaitQueue(queue));
}
EXPORT_SYMBOL_GPL(CamOsWakeUpAll);
