// The exported functions with which drivers come and go.
#include "base/memory.h"
#include "sensorif/drv/i2c.h"
#include "sensorif/drv/pad.h"
#include "sensorif/drv/services.h"

namespace vemo::sensorif {
namespace {

// The records that a driver is handed. They are never freed, so a driver that is late sees no stale memory.
struct SensorRecords {
    SensorHandle handle;
    I2cHandle i2c;
    ISensorIfAPI services;
};

struct VcmRecords {
    VcmHandle handle;
    I2cHandle i2c;
    IVcmIfAPI services;
};

struct PadRecords {
    SensorRecords sensor;
    std::array<SensorRecords, kSensorPlaneCount> planes;
    VcmRecords vcm;
};

constinit std::array<PadRecords, kSensorPadCount> gRecords{};

DrvSensorCtx* FindPlane(u32 pad, u32 plane, const char* function) {
    if (pad >= kSensorPadCount || plane >= kSensorPlaneCount) {
        SNR_WARN("[%s] nSNRPadID%d or nPlaneID%d over range!\n", function, pad, plane);
        return nullptr;
    }
    return &gDrvSensorCtx[pad];
}

int Register(u32 pad, SensorRecords& records, SensorHandle*& place, SensorInitFunction init, void* privateData) {
    if (init == nullptr) {
        return -1;
    }
    Clear(records);
    records.services = kSensorServices;
    records.handle.i2c = &records.i2c;
    records.handle.services = &records.services;
    records.handle.pad = pad;
    records.handle.privateData = privateData;
    init(&records.handle);

    // A driver without a bus would call through empty operations.
    if (DrvSensorI2CAttach(pad, records.i2c) != 0) {
        return -1;
    }
    const Guard guard(gDrvSensorCtx[pad].driverLock);
    place = &records.handle;
    gDrvSensorCtx[pad].planeMode = 0;
    return 0;
}

void Forget(SensorHandle*& handle) {
    if (handle != nullptr) {
        std::exchange(handle, nullptr)->i2c = nullptr;
    }
}

}  // namespace

constinit std::array<DrvSensorCtx, kSensorPadCount> gDrvSensorCtx;

DrvSensorCtx* FindPad(u32 pad, const char* function) {
    if (pad >= kSensorPadCount) {
        SNR_WARN("[%s] nSNRPadID%d over range!\n", function, pad);
        return nullptr;
    }
    return &gDrvSensorCtx[pad];
}

void DrvSensorCtxInit() {
    for (u32 pad = 0; pad < kSensorPadCount; ++pad) {
        DrvSensorRelease(pad);
        DrvReleaseVcmDriver(pad);
    }
}

extern "C" {

int DrvSensorHandleVer(u32 major, u32 minor) {
    if (major != kSensorHandleMajor) {
        return SNR_FAIL("\nGet sensor_handle major ver: 0x%x Error (ver: 0x%X) \n", major, kSensorHandleMajor);
    }
    if (minor != kSensorHandleMinor) {
        SNR_WARN("check sensor_handle minor ver: 0x%x (ver: 0x%X) \n", minor, major);
    }
    return 0;
}

int DrvSensorIFVer(u32 major, u32 minor) {
    if (major != kSensorIfMajor) {
        return SNR_FAIL("\nGet sensorif major ver: 0x%x Error (ver: 0x%X) \n", major, kSensorIfMajor);
    }
    if (minor != kSensorIfMinor) {
        SNR_WARN("check sensorif minor ver: 0x%x (ver: 0x%X) \n", minor, kSensorIfMinor);
    }
    return 0;
}

int DrvSensorI2CVer(u32 major, u32 minor) {
    if (major != kSensorI2cMajor) {
        return SNR_FAIL("Get Sensor i2c driver major ver: 0x%x Error (ver: 0x%X) \n", major, kSensorI2cMajor);
    }
    if (minor != kSensorI2cMinor) {
        SNR_WARN("sensor i2c driver minor ver: 0x%x (ver: 0x%X) \n", minor, major);
    }
    return 0;
}

int DrvRegisterSensorDriverEx(u32 pad, SensorInitFunction init, void* privateData) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (context->sensor != nullptr) {
        return SNR_FAIL("[%s] There is sensor handle registered!\n", __func__);
    }
    return Register(pad, gRecords[pad].sensor, context->sensor, init, privateData);
}

int DrvRegisterSensorDriver(u32 pad, SensorInitFunction init) {
    return DrvRegisterSensorDriverEx(pad, init, nullptr);
}

int DrvRegisterPlaneDriverEx(u32 pad, u32 plane, SensorInitFunction init, void* privateData) {
    DrvSensorCtx* context = FindPlane(pad, plane, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (context->planes[plane] != nullptr) {
        return SNR_FAIL("[%s] There is plane handle registered!\n", __func__);
    }
    return Register(pad, gRecords[pad].planes[plane], context->planes[plane], init, privateData);
}

int DrvRegisterPlaneDriver(u32 pad, u32 plane, SensorInitFunction init) {
    return DrvRegisterPlaneDriverEx(pad, plane, init, nullptr);
}

int DrvRegisterSensorI2CSlaveID(u32 pad, u16 slave) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr || slave == 0) {
        return context != nullptr ? 0 : -1;
    }
    if (context->sensor == nullptr) {
        SNR_WARN("[%s] No Sensor handle \n", __func__);
        return kMissing;
    }
    context->sensor->i2cConfig.slave = slave;
    return 0;
}

int DrvRegisterPlaneI2CSlaveID(u32 pad, u32 plane, u16 slave) {
    const DrvSensorCtx* context = FindPlane(pad, plane, __func__);
    if (context == nullptr || slave == 0) {
        return context != nullptr ? 0 : -1;
    }
    if (context->planes[plane] == nullptr) {
        return SNR_FAIL("[%s] No Sensor Plane \n", __func__);
    }
    context->planes[plane]->i2cConfig.slave = slave;
    return 0;
}

// The lens motor may be another module's, so it stays.
int DrvSensorRelease(u32 pad) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    StopServing(pad);
    const Guard guard(context->driverLock);
    Forget(context->sensor);
    for (SensorHandle*& plane : context->planes) {
        Forget(plane);
    }
    context->planeMode = 0;
    return 0;
}

int DrvRegisterVcmDriver(u32 pad, VcmInitFunction init) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr || init == nullptr) {
        return -1;
    }
    if (context->vcm != nullptr) {
        return SNR_FAIL("[%s] There is vcm handle registered!\n", __func__);
    }
    VcmRecords& records = gRecords[pad].vcm;
    Clear(records);
    records.handle.i2c = &records.i2c;
    records.handle.services = &records.services;
    init(&records.handle);
    if (DrvSensorI2CAttach(pad, records.i2c) != 0) {
        return -1;
    }
    context->vcm = &records.handle;
    return 0;
}

// The lock waits for a restart by the monitor, which powers the motor too.
int DrvReleaseVcmDriver(u32 pad) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    const Guard guard(context->lifecycleLock);
    context->vcm = nullptr;
    return 0;
}

}  // extern "C"

}  // namespace vemo::sensorif
