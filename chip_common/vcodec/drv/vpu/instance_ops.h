// What the encoder and decoder halves of the VPU API do alike.
#pragma once

#include "vcodec/drv/vpu/vpu_api.h"

// Leaves the operation with the result of a check that failed.
#define VPU_CHECK(check)                                                           \
    do {                                                                           \
        if (const RetCode checkResult = (check); checkResult != RETCODE_SUCCESS) { \
            return checkResult;                                                    \
        }                                                                          \
    } while (false)

namespace vemo::vcodec {

using InstanceCommand = RetCode (*)(VpuCodecInstance& instance);

// Queues the command that opens a sequence.
RetCode IssueSequence(VpuCodecInstance* instance, InstanceCommand command);

// Destroys the firmware's instance, unless a recovery has already taken the firmware away. The caller holds the lock.
RetCode DestroyFirmwareInstance(VpuCodecInstance& instance, InstanceCommand command);

// Lets `use` work on a give command's argument, which must be there.
template <typename T, typename Use>
RetCode WithParam(void* param, Use use) {
    return param != nullptr ? use(*static_cast<T*>(param)) : VPU_REFUSE(kApiLog);
}

template <typename T>
RetCode Store(T& setting, void* param) {
    return WithParam<T>(param, [&](const T& value) {
        setting = value;
        return RETCODE_SUCCESS;
    });
}

template <typename T>
RetCode Fetch(const T& setting, void* param) {
    return WithParam<T>(param, [&](T& value) {
        value = setting;
        return RETCODE_SUCCESS;
    });
}

inline RetCode StoreAtMost(u32& setting, u32 limit, void* param) {
    return param != nullptr && *static_cast<u32*>(param) <= limit ? Store(setting, param) : VPU_REFUSE(kApiLog);
}

template <typename T>
RetCode Assign(T& setting, std::type_identity_t<T> value) {
    setting = value;
    return RETCODE_SUCCESS;
}

// Runs a firmware command on a give command's argument, under the core lock.
template <typename T, typename Command>
RetCode Exchange(VpuCodecInstance& instance, void* param, Command command) {
    return WithParam<T>(param, [&](T& value) {
        CoreGuard guard(instance.coreIdx);
        return command(instance, value);
    });
}

constexpr bool IsRightAngle(u32 degrees) {
    return degrees % 90 == 0 && degrees < 360;
}

// The give commands that mean the same to both sides; RETCODE_INVALID_COMMAND for any other.
RetCode GiveCommonCommand(VpuCodecInstance& instance, HostOptions& host, CycleClock& clock, GiveCommand command,
                          void* param);

}  // namespace vemo::vcodec
