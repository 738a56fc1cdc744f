/*
 * The operating-system services of the HDMI transmitter, which the upper layer may use too.
 *
 * Call order: DrvHdmitxOsInit before the first event group; a record is created before it is used, and is deleted or
 * destroyed by its owner. Its arrays are room for the platform's own objects.
 * The GPIOs, interrupt, I2C adapter and clock taken here are given back when the module goes.
 *
 * Unless it says otherwise, a function needs thread context and answers 1 on success and 0 on failure.
 */
#ifndef VEMO_HDMITX_OS_H
#define VEMO_HDMITX_OS_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

struct CamPlatformDevice;

/* Answers 1 when it has handled the interrupt. */
typedef int (*DrvHdmitxOsIrqHandler)(u32 irq, void* cookie);

/** Prepares the event groups, once. */
u32 DrvHdmitxOsInit(void);
/** Switches this layer's log. */
void DrvHdmitxOsSetDebugEnable(u8 on);

/* Memory and time */

/** Zeroed memory, or NULL. */
void* DrvHdmitxOsMemAlloc(u32 bytes);
void DrvHdmitxOsMemRelease(void* block);

/** The time of day in milliseconds, and how many have passed since such a time. Any context. */
u32 DrvHdmitxOsGetSystemTime(void);
u32 DrvHdmitxOsTimerDiffTimeFromNow(u32 milliseconds);
/** The monotonic clock in microseconds. Any context. */
u64 DrvHdmitxOsGetSystemTimeStamp(void);

/** The sleeps give up the processor; the delays spin, in any context. */
void DrvHdmitxOsMsSleep(u32 milliseconds);
void DrvHdmitxOsUsSleep(u32 microseconds);
void DrvHdmitxOsMsDelay(u32 milliseconds);
void DrvHdmitxOsUsDelay(u32 microseconds);

/* Periodic timers */

/* The owner zeroes it and sets the last two fields. */
typedef struct DrvHdmitxOsTimer {
    s32 id; /* positive while it exists, -1 after it was deleted */
    uintptr_t lock[16];
    uintptr_t timer[32];
    u8 active;
    u8 stopped;
    u32 periodMs;
    void (*callback)(void); /* must not sleep */
} DrvHdmitxOsTimer;

/** Creates the timer and starts it. */
u32 DrvHdmitxOsCreateTimer(DrvHdmitxOsTimer* timer);
/** Both wait for a callback that is running. */
u32 DrvHdmitxOsStopTimer(DrvHdmitxOsTimer* timer);
u32 DrvHdmitxOsDeleteTimer(DrvHdmitxOsTimer* timer);

/* Semaphores, mutexes and tasks. An `id` is 1 while the object exists, and -1 after it failed or was destroyed. */

typedef struct DrvHdmitxOsSemaphore {
    s32 id;
    uintptr_t semaphore[24];
} DrvHdmitxOsSemaphore;

/** A counting semaphore. Obtaining it blocks; it may be released in any context. */
u32 DrvHdmitxOsCreateSemaphore(DrvHdmitxOsSemaphore* semaphore, u32 count);
u32 DrvHdmitxOsDestroySemaphore(DrvHdmitxOsSemaphore* semaphore);
u32 DrvHdmitxOsObtainSemaphore(DrvHdmitxOsSemaphore* semaphore);
u32 DrvHdmitxOsReleaseSemaphore(DrvHdmitxOsSemaphore* semaphore);

typedef struct DrvHdmitxOsMutex {
    s32 id;
    uintptr_t mutex[24];
} DrvHdmitxOsMutex;

/** A mutex that is not recursive. */
u32 DrvHdmitxOsCreateMutex(DrvHdmitxOsMutex* mutex);
u32 DrvHdmitxOsDestroyMutex(DrvHdmitxOsMutex* mutex);
u32 DrvHdmitxOsObtainMutex(DrvHdmitxOsMutex* mutex);
u32 DrvHdmitxOsReleaseMutex(DrvHdmitxOsMutex* mutex);

typedef struct DrvHdmitxOsTask {
    s32 id;
    void* thread;
} DrvHdmitxOsTask;

/** Creates a thread of ordinary priority. Without `start` it sleeps, and `id` is left alone. */
u32 DrvHdmitxOsCreateTask(DrvHdmitxOsTask* task, void* (*entry)(void*), void* argument, const char* name, u8 start);
/** Waits for the entry to return. */
u32 DrvHdmitxOsDestroyTask(DrvHdmitxOsTask* task);

/* Event groups: words of 32 bits that threads wait on. There are four, of which the driver uses one. */

enum { HDMITX_WAIT_ALL = 0, HDMITX_WAIT_ANY = 1, HDMITX_WAIT_AND_CLEAR = 2 /* added to either */ };
#define HDMITX_WAIT_FOREVER 0xFFFFFF00u

/** Answers the group's id, or -1 when all are taken. `name` is not used. */
s32 DrvHdmitxOsCreateEventGroup(const char* name);
/** Fails while somebody waits. */
u32 DrvHdmitxOsDeleteEventGroup(s32 group);
/** Sets bits and wakes the waiters. Any context. */
u32 DrvHdmitxOsSetEvent(s32 group, u32 bits);
/** Answers the bits that are set. Any context. */
u32 DrvHdmitxOsGetEvent(s32 group);
/** Waits for all or any of `mask`, and stores those that are set. A time-out of 0 only looks. */
u32 DrvHdmitxOsWaitEvent(s32 group, u32 mask, u32* bits, u32 mode, u32 timeoutMs);

/* The board */

/** Stores the base and size of register window 0 or 1, and nothing for any other. */
u32 DrvHdmitxOsGetMmioBase(u64* base, u64* size, u32 window);
/** Answers the nominal 1000. */
u32 DrvHdmitxOsGetCpuSpeedMhz(void);

/** Take a GPIO as an output that is low, or as an input. */
u32 DrvHdmitxOsGpioRequestOutput(u8 gpio);
u32 DrvHdmitxOsGpioRequestInput(u8 gpio);
/** Drives the line. Any context. */
u32 DrvHdmitxOsSetGpioValue(u8 gpio, u8 level);
/** Stops driving the line and answers its level. Any context. */
u32 DrvHdmitxOsGetGpioValue(u8 gpio);
/** Installs the handler for the GPIO's rising edge, or removes it. There is one such interrupt at a time. */
u32 DrvHdmitxOsGpioIrq(u8 gpio, DrvHdmitxOsIrqHandler handler, u8 enable);

/** The wiring, first set from the device tree: the hot-plug line, and whether it interrupts or is only polled. */
void DrvHdmitxOsSetHpdGpinPin(u8 gpio);
u8 DrvHdmitxOsGetHpdGpinPin(void);
void DrvHdmitxOsSetHpdIrq(u8 on);
/** Likewise the DDC bus: two GPIOs driven by software, or else an I2C adapter. */
void DrvHdmitxOsSetSwI2cEn(u8 on);
void DrvHdmitxOsSetSwI2cPin(u8 sda, u8 scl);
void DrvHdmitxOsSetI2cId(u16 bus);
u16 DrvHdmitxOsGetI2cId(void);

/** Binds the adapter for the two transfers below, in place of an earlier one. Not during a transfer. */
u32 DrvHdmitxOsSetI2cAdapter(u16 bus);
/** Read or write from register `reg` on, at an 8-bit address. A write without `stop` keeps the bus. */
u32 DrvHdmitxOsSetI2cReadBytes(u8 address, u8 reg, u8* data, u16 length);
u32 DrvHdmitxOsSetI2cWriteBytes(u8 address, u8 reg, const u8* data, u16 length, u8 stop);

/** Takes the clock from this device's node from now on. Answers whether it has a node. */
u32 DrvHdmitxOsSetDeviceNode(const struct CamPlatformDevice* device);
/**
 * Set the rate (Hz) and switch the clock on, or switch it off. `*running` says whether it is on now, and the switch is
 * skipped when that leaves nothing to do. `count` must be 1.
 */
u32 DrvHdmitxOsSetClkOn(const u8* running, const u32* rate, u32 count);
u32 DrvHdmitxOsSetClkOff(const u8* running, const u32* rate, u32 count);

/** The transmitter has no interrupt line of its own: these do nothing. The last answers 0, a mask for the one before.
 */
u32 DrvHdmitxOsAttachInterrupt(u32 irq, DrvHdmitxOsIrqHandler handler);
u32 DrvHdmitxOsDetachInterrupt(u32 irq);
u32 DrvHdmitxOsEnableInterrupt(u32 irq);
u32 DrvHdmitxOsDisableInterrupt(u32 irq);
u32 DrvHdmitxOsRestoreAllInterrupts(u32 mask);
u32 DrvHdmitxOsDisableAllInterrupts(void);

VEMO_END_DECLS

#endif
