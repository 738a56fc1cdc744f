// The operations that name a sensor by its pad.
#include <algorithm>

#include "base/tokeniser.h"
#include "sensorif/drv/operations.h"

namespace vemo::sensorif {
namespace {

// Stops at the first handle that fails.
template <typename Operation, typename... Arguments>
bool CallEach(const DrvSensorCtx& pad, Operation operation, Arguments... arguments) {
    return std::ranges::all_of(pad.HandlesInUse(),
                               [&](SensorHandle* sensor) { return Call(sensor, operation, arguments...) == 0; });
}

template <typename Operation, typename... Arguments>
bool CallEachLocked(DrvSensorCtx& pad, Operation operation, Arguments... arguments) {
    const Guard guard(pad.driverLock);
    return CallEach(pad, operation, arguments...);
}

template <typename Operation>
SensorHandle* FirstWith(const DrvSensorCtx& pad, Operation SensorHandle::*operation) {
    for (SensorHandle* sensor : pad.HandlesInUse()) {
        if (sensor != nullptr && sensor->*operation != nullptr) {
            return sensor;
        }
    }
    return nullptr;
}

template <typename Operation, typename... Arguments>
bool CallFirst(const DrvSensorCtx& pad, Operation operation, Arguments... arguments) {
    return Call(FirstWith(pad, operation), operation, arguments...) == 0;
}

int CopyResolution(const SensorRes* entry, SensorRes* copy, u32 pad, const char* function) {
    if (entry == nullptr) {
        return SNR_FAIL("[%s] nSNRPadID%d no resolution info!\n", function, pad);
    }
    *copy = *entry;
    CopyName(entry->description, copy->description);
    return 0;
}

SensorAnadecSrcAttr WithValidCodes(SensorAnadecSrcAttr attr, const char* function) {
    if (attr.status >= kSensorAnadecStatusError) {
        SNR_WARN("[%s]  Error BT656 Src status err %d\n", function, attr.status);
        attr.status = kSensorAnadecStatusError;
    }
    if (attr.transferFormat >= kSensorAnadecTransferError) {
        SNR_WARN("[%s]  Error BT656 Src Transformat err %d\n", function, attr.transferFormat);
        attr.transferFormat = kSensorAnadecTransferError;
    }
    if (attr.sourceFormat >= kSensorAnadecSourceError) {
        SNR_WARN("[%s]  Error BT656 Src format err %d\n", function, attr.sourceFormat);
        attr.sourceFormat = kSensorAnadecSourceError;
    }
    return attr;
}

}  // namespace

void CopyName(const char (&from)[kSensorNameSize], char (&to)[kSensorNameSize]) {
    CopyText({from, std::ranges::find(from, '\0')}, to, sizeof to);
}

int DrvSensorSetPlaneMode(u32 pad, u8 mode) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    context->planeMode = mode;
    return 0;
}

int DrvSensorSetRes(u32 pad, u32 index) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (!CallEach(*context, &SensorHandle::setResolution, index)) {
        return SNR_FAIL("[%s] sensor set resolution error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetRes(u32 pad, u32 index, SensorRes* res) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    SensorRes* entry = nullptr;
    if (index >= kSensorResCount || !CallFirst(*context, &SensorHandle::getResolution, index, &entry)) {
        return SNR_FAIL("[%s] sensor get resolution error!\n", __func__);
    }
    return CopyResolution(entry, res, pad, __func__);
}

int DrvSensorGetCurRes(u32 pad, u32* index, SensorRes* res) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    SensorRes* entry = nullptr;
    if (!CallFirst(*context, &SensorHandle::getCurrentResolution, index, &entry)) {
        return SNR_FAIL("[%s] sensor get current resolution error!\n", __func__);
    }
    return CopyResolution(entry, res, pad, __func__);
}

int DrvSensorQueryResCount(u32 pad, u32* count) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    *count = 0;
    if (!CallFirst(*context, &SensorHandle::getResolutionCount, count)) {
        return SNR_FAIL("[%s] sensor query resolution counter error!\n", __func__);
    }
    return 0;
}

int DrvSensorCustFunction(u32 pad, u32 command, uintptr_t argument) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (!CallEach(*context, &SensorHandle::customFunction, command, argument)) {
        return SNR_FAIL("[%s] sensor handle set cust function error!\n", __func__);
    }
    return 0;
}

int DrvSensorSwitchId(u32 pad, u32 id) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    return context != nullptr && CallEachLocked(*context, &SensorHandle::switchSensor, id) ? 0 : -1;
}

int DrvSensorGetCurSwitchId(u32 pad, u32* id) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    *id = 0;
    return CallEachLocked(*context, &SensorHandle::getSwitchId, id) ? 0 : -1;
}

int DrvSensorGetAnadecSrcAttr(u32 pad, u32 plane, SensorAnadecSrcAttr* attr) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr || !context->HasPlane(plane)) {
        return -1;
    }
    SensorAnadecSrcAttr reported{};
    if (Call(context->HandleOf(plane), &SensorHandle::getAnadecSrcAttr, plane, &reported) != 0) {
        return SNR_FAIL("[%s] sensor handle get src type error!\n", __func__);
    }
    *attr = WithValidCodes(reported, __func__);
    return 0;
}

int DrvSensorSetAnadecSrcAttr(u32 pad, u32 plane, const SensorAnadecSrcAttr* attr) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr || !context->HasPlane(plane)) {
        return -1;
    }
    SensorAnadecSrcAttr wanted = WithValidCodes(*attr, __func__);
    wanted.status = 0;
    if (Call(context->HandleOf(plane), &SensorHandle::setAnadecSrcAttr, plane, &wanted) != 0) {
        return SNR_FAIL("[%s] sensor handle get src type error!\n", __func__);
    }
    return 0;
}

extern "C" {

int DrvSensorExist(u32 pad) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (context->sensor == nullptr && context->planes[0] == nullptr) {
        return SNR_FAIL("[%s] Sensor %d exist fail!\n", __func__, pad);
    }
    return 0;
}

int DrvSensorGetPlaneMode(u32 pad, u32* mode) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    *mode = context->planeMode;
    return 0;
}

int DrvSensorSetFPS(u32 pad, u32 fps) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (!CallEachLocked(*context, &SensorHandle::setFps, fps)) {
        return SNR_FAIL("[%s] sensor set fps error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetFPS(u32 pad, u32* fps) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (SensorHandle* sensor = FirstWith(*context, &SensorHandle::getFps)) {
        *fps = sensor->getFps(sensor);
    }
    return 0;
}

int DrvSensorSetOrien(u32 pad, u32 orientation) {
    DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    if (!CallEachLocked(*context, &SensorHandle::setOrientation, orientation)) {
        return SNR_FAIL("[%s] sensor set orient error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetOrien(u32 pad, u32* orientation) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    *orientation = 0;
    if (!CallFirst(*context, &SensorHandle::getOrientation, orientation)) {
        return SNR_FAIL("[%s] sensor get orient error!\n", __func__);
    }
    return 0;
}

int DrvSensorGetID(u32 pad, u32* id) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    const auto handles = context->HandlesInUse();
    if (std::ranges::count(handles, nullptr) == std::ssize(handles)) {
        return SNR_FAIL("[%s] No sensor handle\n", __func__);
    }
    if (FirstWith(*context, &SensorHandle::getSensorId) == nullptr) {
        SNR_WARN("[%s] sensor handle get sensor id fail!\n", __func__);
        return kMissing;
    }
    const auto answers = [id](SensorHandle* sensor) {
        return sensor != nullptr && sensor->getSensorId != nullptr && sensor->getSensorId(sensor, id) == 0;
    };
    return std::ranges::any_of(handles, answers) ? 0 : -1;
}

}  // extern "C"

}  // namespace vemo::sensorif
