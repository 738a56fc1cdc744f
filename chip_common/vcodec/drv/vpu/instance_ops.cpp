#include "vcodec/drv/vpu/instance_ops.h"

#include "vcodec/hal/debug.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {

RetCode IssueSequence(VpuCodecInstance* instance, InstanceCommand command) {
    VPU_CHECK(CheckCodecInstanceEffective(instance));
    CoreGuard guard(instance->coreIdx);
    PendInstance(instance->coreIdx, instance);
    const RetCode result = command(*instance);
    UnpendInstance(instance->coreIdx);
    return result;
}

RetCode DestroyFirmwareInstance(VpuCodecInstance& instance, InstanceCommand command) {
    constexpr u32 kCloseLogCode = 2;
    const RetCode result = Device().recovering ? RETCODE_SUCCESS : command(instance);
    if (result != RETCODE_SUCCESS) {
        LogCommand(instance, kCloseLogCode, LogPhase::Timeout);
    }
    if (result != RETCODE_VPU_STILL_RUNNING) {
        LogCommand(instance, kCloseLogCode, LogPhase::End);
    }
    return result;
}

RetCode GiveCommonCommand(VpuCodecInstance& instance, HostOptions& host, CycleClock& clock, GiveCommand command,
                          void* param) {
    switch (command) {
    case SET_HOST_OPTIONS:
        return Store(host.options, param);
    case GET_HOST_OPTIONS:
        return Fetch(host.options, param);
    case SET_PICTURE_PARAMETERS:
        return Store(host.pictureParameters, param);
    case GET_REPORT:
        return Fetch(host.report, param);
    case ENABLE_LOGGING:
    case DISABLE_LOGGING:
        return Assign(instance.loggingEnable, command == ENABLE_LOGGING);
    case SET_CYCLE_UNIT:
        return Store(clock.multiplier, param);
    case GET_BANDWIDTH:
        return Exchange<BandwidthReport>(instance, param, ProductVpuGetBandwidth);
    case GET_DEBUG_WORD:
        return Exchange<u32>(instance, param, ProductVpuGetDebugInfo);
    default:
        return RETCODE_INVALID_COMMAND;
    }
}

}  // namespace vemo::vcodec
