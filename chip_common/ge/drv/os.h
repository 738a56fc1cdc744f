// What the engine's driver has of the operating system. Only the mutex and the register window are in use.
#pragma once

#include <platform/bus.h>
#include <platform/thread.h>

#include "base/engine_os.h"

namespace vemo::ge {

struct RegisterWindow {
    u32 base;
    u32 size;
};

enum class WindowId { WholeBus, UpperHalf };

// WholeBus is 4 MiB from CAM_BUS_BASE. UpperHalf starts 0x200000 bytes later and is 0x200000 bytes
// long, so both windows end at the same address.
constexpr RegisterWindow DrvGeOsGetMmioBase(WindowId id) {
    constexpr u32 kBusBytes = 0x400000;
    return id == WindowId::WholeBus ? RegisterWindow{CAM_BUS_BASE, kBusBytes}
                                    : RegisterWindow{CAM_BUS_BASE + kBusBytes / 2, kBusBytes / 2};
}
constexpr RegisterWindow OSAL_GE_GetMapBase() {
    return DrvGeOsGetMmioBase(WindowId::WholeBus);
}
constexpr RegisterWindow OSAL_GE_GetMapBase2() {
    return DrvGeOsGetMmioBase(WindowId::WholeBus);
}

bool DrvGeOsCreateMutex(OsMutex& mutex);
bool DrvGeOsDestroyMutex(OsMutex& mutex);
bool DrvGeOsObtainMutex(OsMutex& mutex);
bool DrvGeOsReleaseMutex(OsMutex& mutex);

struct OsSemaphore {
    s32 state;
    CamOsTsem semaphore;
};

bool DrvGeOsCreateSemaphore(OsSemaphore& record, u32 count);
bool DrvGeOsDestroySemaphore(OsSemaphore& record);
void DrvGeOsObtainSemaphore(OsSemaphore& record);
void DrvGeOsReleaseSemaphore(OsSemaphore& record);

// Periodic. The callback must not sleep.
struct OsTimer {
    // Holds kOsObjectLive after the platform took the timer, or kOsObjectNone after it refused;
    // each arming writes it anew.
    s32 state;
    CamOsTimer timer;
    // Read again at each arming, so a changed value counts from the next arming on.
    u32 periodMs;
    // May be null, in which case the timer just keeps running. Both arguments are passed as 0, so
    // they do not tell the callback which timer expired.
    void (*callback)(u32, u32);
};

bool DrvGeOsCreateTimer(OsTimer& record, u32 periodMs, void (*callback)(u32, u32));
bool DrvGeOsStartTimer(OsTimer& record);

struct OsTask {
    s32 state;
    void* thread;
};

bool DrvGeOsCreateTask(OsTask& record, void* (*entry)(void*), void* argument, bool start);
bool DrvGeOsDestroyTask(OsTask& record);

}  // namespace vemo::ge
