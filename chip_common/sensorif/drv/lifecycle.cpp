// Starting and stopping a pad's sensor, and telling it of each frame's end while it runs.
#include <algorithm>

#include "sensorif/drv/early_init.h"
#include "sensorif/drv/monitor.h"
#include "sensorif/drv/operations.h"
#include "sensorif/drv/skip_frames.h"
#include "sensorif/drv/work_queue.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

// The item may have been queued before the pad stopped.
void _DrvSensorifFrameEndProc(u32 channel) {
    DrvSensorCtx* pad = FindPad(SourceOf(channel).pad, __func__);
    if (pad == nullptr) {
        return;
    }
    const Guard guard(pad->lifecycleLock);
    if (pad->started) {
        DrvSensorAeNotify(channel, kSensorAeFrameEnd);
    }
}

void _FrameEndISR(u32 channel) {
    SensorIfThreadWqAdd(gSensorIfWorkPool, _DrvSensorifFrameEndProc, channel);
}

u32 ChannelCountOf(u32 pad, SensorBusType bus) {
    constexpr u32 kParallelPads = 2;
    if (bus == kSensorBusMipi) {
        return kVifDevicesPerGroup;
    }
    return bus == kSensorBusParallel && pad < kParallelPads ? 1 : 0;
}

void ListenForFrameEnds(u32 pad, SensorBusType bus) {
    auto& callbacks = gDrvSensorCtx[pad].frameEndCallbacks;
    if (std::ranges::any_of(callbacks, [](ISRCB_Handle handle) { return handle != nullptr; })) {
        return;
    }
    for (u32 index = 0; index < ChannelCountOf(pad, bus); ++index) {
        const u32 channel = vif::DrvVif_GetDevIDBySNRPadID(pad) + index;
        callbacks[index] = ISRCB_RegisterCallback(isrcb::LineHit(channel), _FrameEndISR, channel);
    }
}

// The lifecycle lock is held.
void StopWatching(u32 pad) {
    DrvSensorMonitor(pad, false);
    for (ISRCB_Handle& handle : gDrvSensorCtx[pad].frameEndCallbacks) {
        ISRCB_UnRegisterCallback(std::exchange(handle, nullptr));
    }
    gDrvSensorCtx[pad].started = false;
}

bool StartHandle(u32 pad, SensorHandle& sensor) {
    const Guard guard(gDrvSensorCtx[pad].driverLock);
    Call(&sensor, &SensorHandle::powerOn, pad);
    if (DrvSensorIsEarlyInitEnabled(pad)) {
        DrvSensorClearEarlyInitStatus(pad);
    } else if (Call(&sensor, &SensorHandle::init) < 0) {
        return false;
    }
    Call(&sensor, &SensorHandle::postInit, pad);
    return true;
}

// The lifecycle lock is held.
int Start(u32 pad, const char* function) {
    DrvSensorCtx& context = gDrvSensorCtx[pad];
    SensorPadInfo info{};
    if (DrvSensorGetInfo(pad, &info) != 0) {
        return -1;
    }
    ListenForFrameEnds(pad, info.busType);
    context.started = true;
    for (SensorHandle* sensor : context.HandlesInUse()) {
        if (sensor != nullptr && !StartHandle(pad, *sensor)) {
            return SNR_FAIL("[%s] Sensor initial fail!\n", function);
        }
    }
    Call(context.vcm, &VcmHandle::powerOn, pad);
    Call(context.vcm, &VcmHandle::init);

    // A driver may settle on its bus only now that it has seen the sensor.
    if (DrvSensorGetInfo(pad, &info) != 0) {
        return -1;
    }
    if (info.busType == kSensorBusParallel || info.busType == kSensorBusMipi) {
        DrvSensorMonitor(pad, true);
    }
    return 0;
}

}  // namespace

void _DrvSensorifMonitorProc(u32 pad) {
    const Guard guard(gDrvSensorCtx[pad].lifecycleLock);
    if (IsMonitored(pad)) {
        SNR_WARN("Sensor is abnormal @sensor pad %d, \n", pad);
        Start(pad, __func__);
    }
}

void StopServing(u32 pad) {
    const Guard guard(gDrvSensorCtx[pad].lifecycleLock);
    StopWatching(pad);
    CancelSkip(pad);
}

extern "C" int DrvSensorInit(u32 pad) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    const Guard guard(context->lifecycleLock);
    return Start(pad, __func__);
}

extern "C" int DrvSensorDeInit(u32 pad) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    const Guard lifecycle(context->lifecycleLock);
    StopWatching(pad);
    const Guard driver(context->driverLock);
    for (SensorHandle* sensor : context->HandlesInUse()) {
        Call(sensor, &SensorHandle::powerOff, pad);
    }
    return 0;
}

}  // namespace vemo::sensorif
