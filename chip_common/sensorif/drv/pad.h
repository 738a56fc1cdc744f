// The drivers that are registered on each pad.
#pragma once

#include <vemo/sensor.h>

#include <array>
#include <span>

#include "base/sync.h"
#include "isrcb/isrcb.h"
#include "sensorif/drv/log.h"

namespace vemo::sensorif {

/// The result for a handle or an operation that is not there, where that is an error of its own.
constexpr int kMissing = -2;

struct DrvSensorCtx {
    /// The plane handles in plane mode, else the sensor's. Those that are not registered are null.
    std::span<SensorHandle* const> HandlesInUse() const {
        return planeMode != 0 ? std::span<SensorHandle* const>(planes) : std::span(&sensor, 1);
    }

    bool HasPlane(u32 plane) const { return planeMode == 0 || plane < kSensorPlaneCount; }

    /// Outside plane mode the sensor stands for every plane.
    SensorHandle* HandleOf(u32 plane) const {
        if (planeMode == 0) {
            return sensor;
        }
        return plane < kSensorPlaneCount ? planes[plane] : nullptr;
    }

    SensorHandle* sensor = nullptr;
    std::array<SensorHandle*, kSensorPlaneCount> planes{};
    VcmHandle* vcm = nullptr;
    u8 planeMode = 0;

    /// Held across each call into a driver that changes or probes the exposure or the power.
    Mutex driverLock;

    /// Held, outside the other, while the pad starts, stops or is served by the work queue. Guards what follows.
    Mutex lifecycleLock;
    bool started = false;
    std::array<ISRCB_Handle, kVifDevicesPerGroup> frameEndCallbacks{};
};

extern constinit std::array<DrvSensorCtx, kSensorPadCount> gDrvSensorCtx;

/// Null for a pad above 3, which it reports in the name of `function`.
DrvSensorCtx* FindPad(u32 pad, const char* function);

/// Releases every pad's drivers.
void DrvSensorCtxInit();

/// Ends all that would call the pad's drivers unasked: frame ends, the monitor and a frame skip.
void StopServing(u32 pad);

}  // namespace vemo::sensorif
