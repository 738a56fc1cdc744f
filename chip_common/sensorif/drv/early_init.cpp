#include "sensorif/drv/early_init.h"

#include "sensorif/drv/operations.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

// Positive while the firmware's set-up stands; negative until somebody asks.
constinit std::array<s32, kSensorPadCount> gStatus = {kNoEarlyInit, kNoEarlyInit, kNoEarlyInit, kNoEarlyInit};

}  // namespace

bool DrvSensorIsEarlyInitEnabled(u32 pad) {
    if (pad >= kSensorPadCount) {
        return false;
    }
    if (gStatus[pad] < 0) {
        DrvSensorClearEarlyInitStatus(pad);
    }
    return gStatus[pad] != 0;
}

void DrvSensorClearEarlyInitStatus(u32 pad) {
    gStatus[pad] = 0;
}

int DrvSensorGetEarlyInitInfo(u32 /*pad*/, SensorEarlyInitInfo* info) {
    *info = {};
    return 0;
}

extern "C" {

int DrvSensorEarlyInitSync(u32 pad) {
    if (FindPad(pad, __func__) == nullptr) {
        return -1;
    }
    if (!DrvSensorIsEarlyInitEnabled(pad)) {
        return 0;
    }
    u8 group = kVifNone;
    u8 channel = kVifNone;
    vif::DrvVif_SNRPad2GroupID(pad, &group, nullptr);
    vif::DrvVif_Group2DevID(group, &channel);

    SensorEarlyInitInfo early;
    DrvSensorGetEarlyInitInfo(pad, &early);
    if (early.planeMode != 0) {
        DrvSensorSetPlaneMode(pad, early.planeMode);
    }
    DrvSensorSetRes(pad, early.resolution);
    DrvSensorSetFPS(pad, early.fps);
    DrvSensorSetUs(channel, early.shutterUs);
    DrvSensorSetGain(channel, early.gain);
    return 0;
}

int DrvEarlyInitGetStatus() {
    return kNoEarlyInit;
}

int qvx_sensor_early_init_check_ready() {
    return kNoEarlyInit;
}

}  // extern "C"

}  // namespace vemo::sensorif
