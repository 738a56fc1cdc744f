/* Threads. */
#include <linux/completion.h>
#include <linux/kthread.h>
#include <linux/sched.h>

#include <platform/thread.h>

#include "companion.h"

enum { kOrdinaryPriority = 50, kHighestPriority = 99 };

struct CamOsThread {
    struct task_struct* task;
    void* (*entry)(void*);
    void* argument;
    bool woken;
    struct completion running;
};

static int RunThread(void* context) {
    CamOsThread* thread = context;
    complete(&thread->running);
    thread->entry(thread->argument);
    return 0;
}

static int NiceValue(int priority) {
    const int nice = (priority - kOrdinaryPriority) * MIN_NICE / (kHighestPriority - kOrdinaryPriority);
    return clamp(nice, MIN_NICE, MAX_NICE);
}

int CamOsThreadCreate(CamOsThread** created, const CamOsThreadAttributes* attributes, void* (*entry)(void*),
                      void* argument) {
    CamOsThread* thread = kzalloc(sizeof(*thread), GFP_KERNEL);
    if (!thread) {
        return CAM_OS_FAIL;
    }
    thread->entry = entry;
    thread->argument = argument;
    init_completion(&thread->running);
    thread->task = kthread_create(RunThread, thread, "%s", attributes && attributes->name ? attributes->name : "vemo");
    if (IS_ERR(thread->task)) {
        kfree(thread);
        return CAM_OS_FAIL;
    }
    /* The reference keeps the task of a thread that has returned around until it is stopped. */
    get_task_struct(thread->task);
    if (attributes && attributes->priority) {
        set_user_nice(thread->task, NiceValue(attributes->priority));
    }
    *created = thread;
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsThreadCreate);

int CamOsThreadWakeUp(CamOsThread* thread) {
    if (!thread) {
        return CAM_OS_FAIL;
    }
    WRITE_ONCE(thread->woken, true);
    wake_up_process(thread->task);
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsThreadWakeUp);

int CamOsThreadStop(CamOsThread* thread) {
    if (!thread) {
        return CAM_OS_FAIL;
    }
    /* The kernel skips the entry of a thread that is stopped before it has had the processor. */
    if (READ_ONCE(thread->woken)) {
        wait_for_completion(&thread->running);
    }
    kthread_stop(thread->task);
    put_task_struct(thread->task);
    kfree(thread);
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsThreadStop);

int CamOsThreadShouldStop(void) {
    return (current->flags & PF_KTHREAD) && kthread_should_stop() ? CAM_OS_OK : CAM_OS_FAIL;
}
EXPORT_SYMBOL_GPL(CamOsThreadShouldStop);
