// Boot firmware may start a sensor before the module loads, so that the first frames come quickly; the host must then
// neither reset nor initialise it. This system has no such firmware, and the hooks to it say so.
#pragma once

#include <vemo/sensor.h>

namespace vemo::sensorif {

constexpr int kNoEarlyInit = -1;

struct SensorEarlyInitInfo {
    u32 bayerOrder;
    SensorPrecision precision;
    u32 reservedAfterPrecision;
    u32 width;
    u32 height;
    u32 fps;
    u32 shutterUs;
    u32 gain;
    u32 reservedAfterGain[2];
    u8 resolution;
    u8 planeMode;
    u32 timeoutMs;
};
VEMO_ASSERT_SIZE(SensorEarlyInitInfo, 48);

struct EarlyInitTrigger {
    u32 shutterUs;
    u32 gain;
    u16 fpsX1000;
    void* commands;  // where the firmware may build its command queue
    BusAddr commandsBus;
    u32 commandsSize;
};
VEMO_ASSERT_SIZE32(EarlyInitTrigger, 24);

/// Whether the pad's sensor is still as the firmware left it. False for a pad above 3.
bool DrvSensorIsEarlyInitEnabled(u32 pad);
void DrvSensorClearEarlyInitStatus(u32 pad);
int DrvSensorGetEarlyInitInfo(u32 pad, SensorEarlyInitInfo* info);

// The hooks.
inline int DrvSensorStopEarlyInit(u32 /*pad*/) {
    return 0;
}
inline int SensorEarlyInitGenTable() {
    return 0;
}
inline int DrvEarlyInitGetStatusEx() {
    return kNoEarlyInit;
}
inline int DrvEarlyInitGetSnrInfo() {
    return kNoEarlyInit;
}
inline void qvx_sensor_early_init_ex2(const EarlyInitTrigger& /*trigger*/) {}
inline void qvx_sensor_early_init_ex3() {}
inline void qvx_sensor_early_init_stop() {}
inline void qvx_sensor_timing_gpio() {}

/// The driver of /dev/sensor_earlyinit, which times a triggered run. The module's start-up does not register it.
int vq_sensor_earlyinit_init_driver();
void vq_sensor_earlyinit_exit_driver();

}  // namespace vemo::sensorif
