// The operations that name a sensor by the VIF channel that it feeds.
#include <optional>

#include "sensorif/drv/operations.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

constexpr u32 kNoAnswer = static_cast<u32>(-1);

// The driver behind a channel.
struct Target {
    SensorHandle* Sensor() const { return pad.HandleOf(plane); }

    template <typename Operation, typename... Arguments>
    int CallLocked(Operation operation, Arguments... arguments) const {
        const Guard guard(pad.driverLock);
        return Call(Sensor(), operation, arguments...);
    }

    DrvSensorCtx& pad;
    u32 plane;
};

DrvSensorCtx* FindPadOf(const ChannelSource& source, const char* function) {
    SNR_DEBUG("[%s]nDevID %d, nSNRPadID %d, nPlane %d\n", function, source.device, source.pad, source.plane);
    return FindPad(source.pad, function);
}

std::optional<Target> FindTarget(u32 channel, const char* function) {
    const ChannelSource source = SourceOf(channel);
    DrvSensorCtx* pad = FindPadOf(source, function);
    if (pad == nullptr || !pad->HasPlane(source.plane)) {
        return std::nullopt;
    }
    return Target{*pad, source.plane};
}

u32 Try(u32 channel, u32 (*SensorHandle::*operation)(SensorHandle*, u32), u32 wish, const char* function) {
    const std::optional<Target> target = FindTarget(channel, function);
    if (!target) {
        return kNoAnswer;
    }
    const Guard guard(target->pad.driverLock);
    SensorHandle* sensor = target->Sensor();
    return sensor != nullptr && sensor->*operation != nullptr ? (sensor->*operation)(sensor, wish) : wish;
}

}  // namespace

ChannelSource SourceOf(u32 channel) {
    ChannelSource source;
    u8 group = kVifNone;
    if (channel < kVifDeviceCount) {
        source.device = vif::DrvVif_ChnID2DevID(channel);
        vif::DrvVif_Dev2GroupID(source.device, &group);
        vif::DrvVif_GetDev2SNRPadID(group, source.device, &source.pad, &source.plane);
    }
    return source;
}

int DrvSensorGetUs(u32 channel, u32* us) {
    const std::optional<Target> target = FindTarget(channel, __func__);
    if (!target) {
        return -1;
    }
    *us = 0;
    if (target->CallLocked(&SensorHandle::getShutter, us) != 0) {
        return SNR_FAIL("[%s] sensor get shutter error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetGain(u32 channel, u32* gain) {
    const std::optional<Target> target = FindTarget(channel, __func__);
    if (!target) {
        return -1;
    }
    *gain = 0;
    if (target->CallLocked(&SensorHandle::getGain, gain) != 0) {
        return SNR_FAIL("[%s] sensor get gain error!\n", __func__);
    }
    return 0;
}

extern "C" {

int DrvSensorSetUs(u32 channel, u32 us) {
    const std::optional<Target> target = FindTarget(channel, __func__);
    if (!target) {
        return -1;
    }
    if (target->CallLocked(&SensorHandle::setShutter, us) != 0) {
        return SNR_FAIL("[%s] sensor set shutter error!\n", __func__);
    }
    return 0;
}

int DrvSensorSetGain(u32 channel, u32 gain) {
    const std::optional<Target> target = FindTarget(channel, __func__);
    if (!target) {
        return -1;
    }
    if (target->CallLocked(&SensorHandle::setGain, gain) != 0) {
        return SNR_FAIL("[%s] sensor set gain error!\n", __func__);
    }
    return 0;
}

u32 DrvSensorTryShutter(u32 channel, u32 us) {
    return Try(channel, &SensorHandle::tryShutter, us, __func__);
}

u32 DrvSensorTryGain(u32 channel, u32 gain) {
    return Try(channel, &SensorHandle::tryGain, gain, __func__);
}

int DrvSensorAeNotify(u32 channel, u32 stage) {
    const ChannelSource source = SourceOf(channel);
    SNR_DEBUG("[%s]nDevID %d, nChn %d, nSNRPadID %d, nPlane %d\n", __func__, source.device, channel, source.pad,
              source.plane);
    if (source.pad >= kSensorPadCount) {
        return SNR_FAIL("[%s] nSNRPadID %d mapping to DevID %d over range!\n", __func__, source.pad, source.device);
    }
    DrvSensorCtx& pad = gDrvSensorCtx[source.pad];
    const Guard guard(pad.driverLock);
    if (!pad.HasPlane(source.plane)) {
        return -1;
    }
    SensorHandle* sensor = pad.HandleOf(source.plane);
    if (sensor != nullptr) {
        sensor->pad = source.pad;
    }
    if (Call(sensor, &SensorHandle::aeNotify, stage) < 0) {
        return SNR_FAIL("[%s] sensor set ae status notify error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetAEMinMaxGain(u32 channel, u32* min, u32* max) {
    const std::optional<Target> target = FindTarget(channel, __func__);
    if (!target) {
        return -1;
    }
    *min = 0;
    *max = 0;
    if (Call(target->Sensor(), &SensorHandle::getGainRange, min, max) != 0) {
        return SNR_FAIL("[%s] sensor get ae gain info error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetShutterInfo(u32 channel, SensorShutterInfo* info) {
    const std::optional<Target> target = FindTarget(channel, __func__);
    if (!target) {
        return -1;
    }
    *info = {};
    if (Call(target->Sensor(), &SensorHandle::getShutterInfo, info) != 0) {
        return SNR_FAIL("[%s] sensor get ae shutter info error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetPlaneInfoByChn(u32 channel, SensorPlaneInfo* info) {
    const ChannelSource source = SourceOf(channel);
    SNR_DEBUG("[%s]nDevID %d, nSNRPadID %d\n", __func__, source.device, source.pad);
    return DrvSensorGetPlaneInfo(source.pad, source.plane, info);
}

int DrvVcmSetPos(u32 channel, u32 position) {
    const DrvSensorCtx* pad = FindPadOf(SourceOf(channel), __func__);
    if (pad == nullptr) {
        return -1;
    }
    if (Call(pad->vcm, &VcmHandle::setPosition, position) != 0) {
        return SNR_FAIL("[%s] vcm set pos error!\n", __func__);
    }
    return 0;
}

int DrvVcmGetCurPos(u32 channel, u32* position) {
    const DrvSensorCtx* pad = FindPadOf(SourceOf(channel), __func__);
    if (pad == nullptr) {
        return -1;
    }
    *position = 0;
    if (Call(pad->vcm, &VcmHandle::getPosition, position) != 0) {
        return SNR_FAIL("[%s] vcm get pos error!\n", __func__);
    }
    return 0;
}

int DrvVcmGetMinMaxPos(u32 channel, u32* min, u32* max) {
    const DrvSensorCtx* pad = FindPadOf(SourceOf(channel), __func__);
    if (pad == nullptr) {
        return -1;
    }
    *min = 0;
    *max = 0;
    if (Call(pad->vcm, &VcmHandle::getPositionRange, min, max) != 0) {
        return SNR_FAIL("[%s] vcm get pos error!\n", __func__);
    }
    return 0;
}

}  // extern "C"

}  // namespace vemo::sensorif
