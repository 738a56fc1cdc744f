/* Threads, timers and interrupts: the three ways in which code runs on its own. */
#ifndef PLATFORM_THREAD_H
#define PLATFORM_THREAD_H

#include <platform/result.h>

VEMO_BEGIN_DECLS

typedef struct CamOsThread CamOsThread;

typedef struct CamOsThreadAttributes {
    const char* name;
    u32 priority; /* 1 to 99; 50 is an ordinary thread, higher is more urgent */
} CamOsThreadAttributes;

/* The new thread sleeps until CamOsThreadWakeUp. Every thread is ended with CamOsThreadStop. */
int CamOsThreadCreate(CamOsThread** thread, const CamOsThreadAttributes* attributes, void* (*entry)(void*),
                      void* argument);
int CamOsThreadWakeUp(CamOsThread* thread);
/*
 * Asks the thread to stop, waits until its entry has returned and frees it. It ends no wait that the thread is in.
 * Safe for a thread that has returned already, or that was never woken (which then never runs).
 */
int CamOsThreadStop(CamOsThread* thread);
/* Answers CAM_OS_OK, which is 0, when the calling thread has been asked to stop, and CAM_OS_FAIL otherwise. */
int CamOsThreadShouldStop(void);

/* A one-shot timer, ready when zeroed. Its callback must not sleep, and may re-arm or delete the timer. */
typedef struct CamOsTimer {
    uintptr_t opaque[32];
} CamOsTimer;

int CamOsTimerInit(CamOsTimer* timer);
/* Arms the timer, or moves it when it is armed. Any context. */
int CamOsTimerAdd(CamOsTimer* timer, u32 milliseconds, void (*callback)(void*), void* argument);
/* Disarms the timer and, unless called by its own callback, waits for a running callback. Not in an interrupt. */
int CamOsTimerDelete(CamOsTimer* timer);

enum { CAM_IRQ_NONE = 0, CAM_IRQ_HANDLED = 1 };
enum {
    CAM_IRQF_TRIGGER_RISING = 0x01,
    CAM_IRQF_TRIGGER_FALLING = 0x02,
    CAM_IRQF_SHARED = 0x80,
    CAM_IRQF_ONESHOT = 0x2000
};

/* Answers CAM_IRQ_HANDLED when the interrupt was its own. */
typedef int (*CamOsIrqHandler)(u32 irq, void* cookie);

/*
 * Answers 0 or a negated error number. A line is shared when all of its handlers ask for that, each with a cookie
 * of its own that is not NULL. `name` must outlive the request. Thread context.
 */
int CamOsIrqRequest(u32 irq, CamOsIrqHandler handler, u32 flags, const char* name, void* cookie);
/* Waits for a running handler, and clears the affinity hint. Thread context. */
void CamOsIrqFree(u32 irq, void* cookie);
/* Disabling nests; enabling a line that is not disabled is an error. */
void CamOsIrqDisable(u32 irq);
void CamOsIrqEnable(u32 irq);

#define CAM_OS_ALL_CPUS 0xFFFFFFFFu
/* Bit n of the mask stands for CPU n; 0 clears the hint. */
void CamOsIrqSetAffinityHint(u32 irq, u32 cpuMask);

/* Answers CAM_OS_OK, which is 0, in an interrupt or a timer callback, and CAM_OS_FAIL in a thread. */
int CamOsInInterrupt(void);

VEMO_END_DECLS

#endif
