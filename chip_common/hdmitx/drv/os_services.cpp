// Memory, time, locks and tasks: thin forms of the platform's.
#include <platform/bus.h>
#include <platform/memory.h>

#include "base/engine_os.h"
#include "base/time.h"
#include "hdmitx/os.h"

using namespace vemo;
using namespace vemo::hdmitx;

void* DrvHdmitxOsMemAlloc(u32 bytes) {
    return CamOsMemAlloc(bytes);
}

void DrvHdmitxOsMemRelease(void* block) {
    CamOsMemRelease(block);
}

// Taken from TimeOfDay, whereas DrvHdmitxOsGetSystemTimeStamp uses MonotonicTime, so values of the
// two cannot be compared. The count has 32 bits and wraps after about 49.7 days.
u32 DrvHdmitxOsGetSystemTime() {
    return ToMs(TimeOfDay());
}

// The argument is an earlier DrvHdmitxOsGetSystemTime value, not a duration. Unsigned subtraction
// stays right across a wrap: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms.
u32 DrvHdmitxOsTimerDiffTimeFromNow(u32 milliseconds) {
    return DrvHdmitxOsGetSystemTime() - milliseconds;
}

u64 DrvHdmitxOsGetSystemTimeStamp() {
    return ToUs(MonotonicTime());
}

void DrvHdmitxOsMsSleep(u32 milliseconds) {
    CamOsMsSleep(milliseconds);
}

void DrvHdmitxOsUsSleep(u32 microseconds) {
    CamOsUsSleep(microseconds);
}

void DrvHdmitxOsMsDelay(u32 milliseconds) {
    CamOsMsDelay(milliseconds);
}

void DrvHdmitxOsUsDelay(u32 microseconds) {
    CamOsUsDelay(microseconds);
}

u32 DrvHdmitxOsCreateSemaphore(DrvHdmitxOsSemaphore* semaphore, u32 count) {
    // The platform's object is placed in the storage of the caller's record, so the record must
    // stay in place for as long as the semaphore is used.
    return CreateOsSemaphore(semaphore->id, ObjectIn<CamOsTsem>(semaphore->semaphore), count);
}

u32 DrvHdmitxOsDestroySemaphore(DrvHdmitxOsSemaphore* semaphore) {
    return DestroyOsSemaphore(semaphore->id, ObjectIn<CamOsTsem>(semaphore->semaphore));
}

// Has no timeout, and the answer is true whenever the call returns.
u32 DrvHdmitxOsObtainSemaphore(DrvHdmitxOsSemaphore* semaphore) {
    CamOsTsemDown(&ObjectIn<CamOsTsem>(semaphore->semaphore));
    return true;
}

u32 DrvHdmitxOsReleaseSemaphore(DrvHdmitxOsSemaphore* semaphore) {
    CamOsTsemUp(&ObjectIn<CamOsTsem>(semaphore->semaphore));
    return true;
}

u32 DrvHdmitxOsCreateMutex(DrvHdmitxOsMutex* mutex) {
    return CreateOsMutex(mutex->id, ObjectIn<CamOsMutex>(mutex->mutex));
}

u32 DrvHdmitxOsDestroyMutex(DrvHdmitxOsMutex* mutex) {
    return DestroyOsMutex(mutex->id, ObjectIn<CamOsMutex>(mutex->mutex));
}

u32 DrvHdmitxOsObtainMutex(DrvHdmitxOsMutex* mutex) {
    return LockOsMutex(ObjectIn<CamOsMutex>(mutex->mutex));
}

u32 DrvHdmitxOsReleaseMutex(DrvHdmitxOsMutex* mutex) {
    return UnlockOsMutex(ObjectIn<CamOsMutex>(mutex->mutex));
}

u32 DrvHdmitxOsCreateTask(DrvHdmitxOsTask* task, void* (*entry)(void*), void* argument, const char* name, u8 start) {
    return CreateOsTask(task->id, task->thread, entry, argument, name, start != 0);
}

u32 DrvHdmitxOsDestroyTask(DrvHdmitxOsTask* task) {
    // After a failure the thread pointer is kept, so the caller can try again.
    if (!DestroyOsTask(task->id, task->thread)) {
        return false;
    }
    task->thread = nullptr;
    return true;
}

u32 DrvHdmitxOsGetMmioBase(u64* base, u64* size, u32 window) {
    constexpr u32 kWindowCount = 2;
    constexpr u32 kWindowBytes = 0x200000;
    // Window 0 starts at CAM_BUS_BASE and window 1 lies 0x200000 above it. For other numbers *base
    // and *size keep what the caller put there, though the answer is still true.
    if (window < kWindowCount) {
        *base = CAM_BUS_BASE + window * kWindowBytes;
        *size = kWindowBytes;
    }
    return true;
}

u32 DrvHdmitxOsGetCpuSpeedMhz() {
    // A fixed figure, not a measurement.
    constexpr u32 kNominalMhz = 1000;
    return kNominalMhz;
}

// This and the interrupt calls below do nothing and report success. The handler given here is not
// kept; the hot-plug interrupt is set up with DrvHdmitxOsGpioIrq.
u32 DrvHdmitxOsAttachInterrupt(u32, DrvHdmitxOsIrqHandler) {
    return true;
}

u32 DrvHdmitxOsDetachInterrupt(u32) {
    return true;
}

u32 DrvHdmitxOsEnableInterrupt(u32) {
    return true;
}

u32 DrvHdmitxOsDisableInterrupt(u32) {
    return true;
}

u32 DrvHdmitxOsRestoreAllInterrupts(u32) {
    return true;
}

// The 0 stands in for a saved state, which DrvHdmitxOsRestoreAllInterrupts ignores.
u32 DrvHdmitxOsDisableAllInterrupts() {
    return 0;
}
