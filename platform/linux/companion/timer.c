/* One-shot timers. */
#include <linux/hardirq.h>
#include <linux/percpu.h>

#include <platform/thread.h>

#include "companion.h"

typedef struct Timer {
    bool ready;
    struct timer_list timer;
    void (*callback)(void*);
    void* argument;
} Timer;
ASSERT_FITS(Timer, CamOsTimer);

/* Keeps each timer's callback and argument a pair while it is re-armed. */
static DEFINE_SPINLOCK(callbackLock);

/* Kept outside the timer, which its callback may free. */
static DEFINE_PER_CPU(Timer*, firingTimer);

static void Fire(struct timer_list* expired) {
    Timer* timer = container_of(expired, Timer, timer);
    unsigned long flags;
    spin_lock_irqsave(&callbackLock, flags);
    void (*callback)(void*) = timer->callback;
    void* argument = timer->argument;
    spin_unlock_irqrestore(&callbackLock, flags);

    this_cpu_write(firingTimer, timer);
    callback(argument);
    this_cpu_write(firingTimer, NULL);
}

static Timer* ReadyTimer(CamOsTimer* opaque) {
    Timer* timer = (Timer*)opaque;
    ON_FIRST_USE(timer, timer_setup(&timer->timer, Fire, 0));
    return timer;
}

int CamOsTimerInit(CamOsTimer* timer) {
    *timer = (CamOsTimer){};
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTimerInit);

int CamOsTimerAdd(CamOsTimer* opaque, u32 milliseconds, void (*callback)(void*), void* argument) {
    Timer* timer = ReadyTimer(opaque);
    unsigned long flags;
    spin_lock_irqsave(&callbackLock, flags);
    timer->callback = callback;
    timer->argument = argument;
    mod_timer(&timer->timer, jiffies + msecs_to_jiffies(milliseconds));
    spin_unlock_irqrestore(&callbackLock, flags);
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTimerAdd);

int CamOsTimerDelete(CamOsTimer* opaque) {
    Timer* timer = ReadyTimer(opaque);
    if (this_cpu_read(firingTimer) == timer) {
        del_timer(&timer->timer);
    } else {
        del_timer_sync(&timer->timer);
    }
    return CAM_OS_OK;
}
EXPORT_SYMBOL_GPL(CamOsTimerDelete);
