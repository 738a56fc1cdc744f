/*
 * A task sleeps on an event group and hands whatever has arrived to the link's handler under the
 * driver semaphore. Two sources wake it besides direct posts: a periodic timer that samples the
 * receiver status, and the hot-plug interrupt, which leaves the reading to the task. The event
 * group, the run flag and the last sample are atomics, since the task, the timer, the interrupt
 * and callers share them. Starting creates the group before the task, and stopping silences the
 * sources, ends the task and deletes the group, in that order.
 */
#include "hdmitx/drv/worker.h"

#include <platform/thread.h>

#include "base/atomic.h"
#include "base/engine_os.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/instance.h"
#include "hdmitx/drv/link.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kAllEvents = 0xFF;
constexpr u32 kCheckPeriodMs = 100;

constinit Atomic<bool> g_bHDMITxTask = true;
constinit Atomic<s32> gEventGroup = kOsObjectNone;
constinit Atomic<RxStatus> gSampledStatus;
constinit DrvHdmitxOsTask gTask{.id = kOsObjectNone};
constinit DrvHdmitxOsTimer gCheckTimer{.id = kOsObjectNone};

void* _HDMITx_Task(void*) {
    HdmitxDrvState* tx = _HDMITXOpen();
    if (tx == nullptr) {
        HDMITX_LOG("%s: Get Task Instance FAIL!\n", __func__);
        return nullptr;
    }
    while (g_bHDMITxTask.Load()) {
        u32 events = 0;
        // The wait takes the bits it returns, so an event posted while the handler runs stays set
        // and causes another pass.
        DrvHdmitxOsWaitEvent(gEventGroup.Load(), kAllEvents, &events, HDMITX_WAIT_ANY | HDMITX_WAIT_AND_CLEAR,
                             HDMITX_WAIT_FOREVER);
        // Taken after the wait, so that others can use the driver while the task sleeps. The pass
        // that kEventStop wakes takes it too, so whoever waits for the task to end must not hold
        // it.
        const DriverGuard guard(Locks::Semaphore);
        HDMITx_Handler(*tx, events);
    }
    return nullptr;
}

int _HPD_Isr(u32, void*) {
    PostEvent(kEventReadRx);
    return CAM_IRQ_HANDLED;
}

// The interrupt has only the rising edge, so an unplug is always found by polling.
void _KDrv_HDMITX_CheckRx_TimerCallback() {
    // The sample is stored on every tick, even when nothing is posted. With the interrupt in use
    // and a sink plugged in, the task is left asleep; in polling mode it is woken each period.
    const bool plugged = (SampleRxStatus() & HDMITX_RX_HOT_PLUG) != 0;
    if (!plugged || !BoardWiring().g_bHpdIrqEn) {
        PostEvent(kEventRxSampled);
    }
}

void CreateCheckTimer() {
    gCheckTimer.callback = _KDrv_HDMITX_CheckRx_TimerCallback;
    gCheckTimer.periodMs = kCheckPeriodMs;
    DrvHdmitxOsCreateTimer(&gCheckTimer);
    HDMITX_LOG("%s", HasWatched() ? "KDrv_HDMITx_Exhibit: Create Check Rx timer success!\n"
                                  : "KDrv_HDMITX_Init: Create Check Rx timer fail!\n");
}

// The flag is cleared before the event is posted, so the woken task finds it false when it returns
// to the loop's test. The group is deleted last because the task may be waiting on it until then,
// and the exchange leaves no stale handle behind for PostEvent.
void EndTask() {
    if (gTask.thread != nullptr) {
        g_bHDMITxTask.Store(false);
        PostEvent(kEventStop);
        DrvHdmitxOsDestroyTask(&gTask);
    }
    DrvHdmitxOsDeleteEventGroup(gEventGroup.Exchange(kOsObjectNone));
}

}  // namespace

void PostEvent(u32 events) {
    DrvHdmitxOsSetEvent(gEventGroup.Load(), events);
}

RxStatus SampledRxStatus() {
    return gSampledStatus.Load();
}

RxStatus SampleRxStatus() {
    const RxStatus status = Vemo_HDMITx_GetRXStatus();
    gSampledStatus.Store(status);
    return status;
}

bool StartWorker() {
    const s32 group = DrvHdmitxOsCreateEventGroup("HDMITx_Event");
    if (group < 0) {
        return false;
    }
    // The group has to be in place before the task exists, for the task loads it at its first
    // wait. The flag is set again because an earlier EndTask left it false.
    gEventGroup.Store(group);
    g_bHDMITxTask.Store(true);
    if (!DrvHdmitxOsCreateTask(&gTask, _HDMITx_Task, nullptr, "HDMITx_Task", /*start=*/true)) {
        CamOsPrintf("create hdmi task failed\r\n");
        EndTask();
        return false;
    }
    return true;
}

bool HasWorker() {
    return gTask.id == kOsObjectLive;
}

// The interrupt and the timer both post events, so they are shut off before EndTask deletes the
// group.
void StopWorker() {
    DrvHdmitxOsGpioIrq(DrvHdmitxOsGetHpdGpinPin(), _HPD_Isr, /*enable=*/false);
    if (HasWatched()) {
        DrvHdmitxOsDeleteTimer(&gCheckTimer);
    }
    EndTask();
}

void WatchHotPlug() {
    // The interrupt that is held makes way, for the GPIO may be another one by now.
    if (BoardWiring().g_bHpdIrqEn) {
        DrvHdmitxOsGpioIrq(DrvHdmitxOsGetHpdGpinPin(), _HPD_Isr, /*enable=*/false);
        DrvHdmitxOsGpioIrq(DrvHdmitxOsGetHpdGpinPin(), _HPD_Isr, /*enable=*/true);
    }
    if (HasWatched()) {
        DrvHdmitxOsStopTimer(&gCheckTimer);
        DrvHdmitxOsStartTimer(gCheckTimer);
    } else {
        CreateCheckTimer();
    }
}

void PauseWatch() {
    if (gCheckTimer.id > 0) {
        DrvHdmitxOsStopTimer(&gCheckTimer);
    }
}

bool HasWatched() {
    return gCheckTimer.id >= 0;
}

}  // namespace vemo::hdmitx
