// The VPE interface: its instances and their channels, and the calls that it passes on.
#include "ispmid/drv/dispatcher.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/vpe_instance.h"

using namespace vemo;
using namespace vemo::ispmid;

constinit Mutex vemo::ispmid::g_VemoIspMutexLock;

namespace {

constexpr u32 kMostVifWdmas = 16;
constexpr u32 kMostSensorPads = 8;

constinit bool gStarted = false;
constinit u8 gbIspDbgLevel = 0;

// Turns a result of the camera core into the interface's.
bool Succeeded(s32 result, const char* caller) {
    if (result != kOk) {
        ISP_ERROR("[%s] %d Error!\n", caller, __LINE__);
    }
    return result == kOk;
}

bool Holds(bool condition, const char* caller) {
    if (!condition) {
        ISP_ERROR("[%s] line:%d!\n", caller, __LINE__);
    }
    return condition;
}

bool Traced(bool result, const char* caller) {
    ISP_DEBUG("[%s] Ret = %d\n", caller, result);
    return result;
}

std::optional<ChannelMode> ChannelModeOf(const VemoVpeIspInputCfg& input) {
    const bool linear = input.hdrType == kCameraHdrOff || input.hdrType == kCameraHdrEmbedded;
    if (input.inputMode == kVpeIspInputMemoryBypass) {
        return kIspModeFrameBypass;
    }
    if (input.inputMode == kVpeIspInputMemory) {
        return linear ? kIspModeFrame : kIspModeFrameHdr;
    }
    if (linear || IspMid_IsHdrType(input.hdrType)) {
        return linear ? kIspModeRealTime : kIspModeRealTimeHdr;
    }
    ISP_ERROR("HDR mode %d not supported.\n", input.hdrType);
    return std::nullopt;
}

s32 SensorIdOf(u32 padPlus1) {
    return padPlus1 <= kMostSensorPads ? static_cast<s32>(padPlus1) - 1 : 0;
}

s32 VifWdmaIdOf(u32 pipePlus1) {
    return pipePlus1 <= kMostVifWdmas ? static_cast<s32>(pipePlus1) - 1 : kCameraNone;
}

bool _VemoIspInit(const VemoVpeIspInstance& instance) {
    const VemoVpeIspInputCfg& input = instance.input;
    const CameraPixelFormat format = _VemoVpeIspPixelFormatToBPP(input);
    if (!Holds(format != kCameraNone, __func__)) {
        return false;
    }
    const std::optional<ChannelMode> mode = ChannelModeOf(input);
    if (!mode) {
        return false;
    }
    const CameraOpenAttr attr{
        .deviceId = instance.ids.deviceId,
        .width = input.width,
        .height = input.height,
        .pixelFormat = format,
        .bayerId = _VemoVpeIspPixelFormatToBayerID(input.pixelFormat),
        .mode = *mode,
        .hdrType = input.hdrType,
        .yuvOrder = _VemoVpeIspPixelFormatToYuvOrder(input.pixelFormat),
        .allocator = instance.allocator.alloc != nullptr ? &instance.allocator : nullptr,
        .channel = instance.ids.channel,
        .outputWidth = input.width,
        .outputHeight = input.height,
        .sensorWidth = input.width,
        .sensorHeight = input.height,
        .openImi = *mode == kIspModeRealTimeHdr ? input.openImi : 0,
        .sensorId = SensorIdOf(input.sensorPadPlus1),
        .vifWdmaId = VifWdmaIdOf(input.vifPipePlus1),
        .dnrLevel = input.dnrLevel,
        .rotation = instance.rotation,
        .ackTie = input.ackTie,
        .earlyInit = instance.earlyInit,
    };
    return VemoCameraOpen(&attr) == kOk;
}

}  // namespace

bool VemoVpeIspInit() {
    return std::exchange(gStarted, true) || Succeeded(CameraInit(), __func__);
}

bool VemoVpeIspDeInit() {
    if (std::exchange(gStarted, false)) {
        CameraDeInit();
    }
    return true;
}

bool VemoVpeCreateIspInstance(const MemAllocatorCallbacks* allocator, const VemoVpeIspInstanceIds* ids,
                              VemoVpeIspInstance** instance) {
    if (!Holds(ids != nullptr && instance != nullptr, __func__)) {
        return false;
    }
    *instance = New<VemoVpeIspInstance>(*ids, allocator != nullptr ? *allocator : MemAllocatorCallbacks{}).Leak();
    return Holds(*instance != nullptr, __func__);
}

bool VemoVpeDestroyIspInstance(VemoVpeIspInstance* instance) {
    VemoVpeIspInputClose(instance);
    Delete(instance);
    return true;
}

bool VemoVpeIspRotationConfig(VemoVpeIspInstance* instance, const VemoVpeIspRotation* rotation) {
    if (!Holds(instance != nullptr && rotation != nullptr, __func__)) {
        return false;
    }
    instance->rotation = rotation->rotation;
    ISP_DEBUG("[VPEISP]%s Inst %u Ret:%d enRot:%d RotationType:%d\n", __func__, instance->ids.channel, true,
              rotation->rotation, instance->rotation);
    return true;
}

bool VemoVpeIspSnrEarlyInitParam(VemoVpeIspInstance* instance, const CameraSensorEarlyInit* block) {
    if (!Holds(instance != nullptr && block != nullptr, __func__)) {
        return false;
    }
    instance->earlyInit = block->size != 0 ? *block : CameraSensorEarlyInit{};
    return Holds(block->size != 0, __func__);
}

bool VemoVpeIspInputConfig(VemoVpeIspInstance* instance, const VemoVpeIspInputCfg* config) {
    if (!Holds(instance != nullptr && config != nullptr && config->inputMode != kVpeIspInputNone, __func__)) {
        return false;
    }
    ISP_DEBUG("%s ImgW=%d, ImgH=%d eMode:%d\n", __func__, config->width, config->height, config->inputMode);
    const Guard guard(g_VemoIspMutexLock);
    const VemoVpeIspInputCfg previous = std::exchange(instance->input, *config);
    if (config->inputMode > kVpeIspInputRealTime || _VemoIspInit(*instance)) {
        return true;
    }
    // A channel that has refused the re-open goes on in its old format.
    instance->input = previous;
    return false;
}

void VemoVpeIspInputClose(VemoVpeIspInstance* instance) {
    const Guard guard(g_VemoIspMutexLock);
    VemoCameraClose(instance->ids.channel);
}

bool VemoVpeIspGetIrqNum(u32, u32* number) {
    const Guard guard(g_VemoIspMutexLock);
    const bool result = Succeeded(CameraIsp_GetIrqNum(number), __func__);
    ISP_DEBUG("[VPEISP]%s IrqNum = %u, Ret = %d\n", __func__, *number, result);
    return result;
}

bool VemoVpeIspEnableIrq(u32, u32 mode, u32 enable) {
    const Guard guard(g_VemoIspMutexLock);
    const bool result = Succeeded(CameraIspEnableIrq(mode, enable), __func__);
    ISP_DEBUG("[VPEISP]%s@%d eMode = %x, Enable = %u, Ret:%d\n", __func__, __LINE__, mode, enable, result);
    return result;
}

u32 VemoVpeIspCheckIrq(u32, u32 mode) {
    u32 state = kIspIrqStateNone;
    Succeeded(CameraIspCheckIrq(mode, &state), __func__);
    ISP_DEBUG("[VPEISP]%s eMode = %x IrqStat = %d\n", __func__, mode, state);
    return state;
}

bool VemoVpeIspClearIrq(u32) {
    ISP_DEBUG("[VPEISP]%s Ret:%d\n", __func__, true);
    return true;
}

bool VemoVpeIspConfigAckTie1(VemoVpeIspInstance* instance, u8 enable) {
    if (instance == nullptr) {
        ISP_ERROR("[%s] pCtx is NULL\n", __func__);
        return false;
    }
    instance->input.ackTie = enable;
    return Traced(CameraIspConfigAckTie1(instance->ids.channel, enable) == kOk, __func__);
}

bool VemoVpeIspGetCaps(VemoVpeIspInstance* instance, u32* capabilities) {
    if (!Holds(instance != nullptr && capabilities != nullptr, __func__)) {
        return false;
    }
    *capabilities = kCameraMetaStatisticsBytes;
    return true;
}

bool VemoVpeIspAssignMetadataBuffer(VemoVpeIspInstance* instance, VemoVpeIspMetaBuffer* buffer) {
    const Guard guard(g_VemoIspMutexLock);
    return Holds(instance != nullptr, __func__) &&
           Traced(CameraIspAssignMetadataBuffer(instance->ids.channel, buffer) == kOk, __func__);
}

bool VemoVpeIspNextFramePTS(VemoVpeIspInstance* instance, u32, const CameraFramePts* pts) {
    const Guard guard(g_VemoIspMutexLock);
    return Holds(instance != nullptr, __func__) && Traced(CameraIsp_SetNextFramePTS(pts) == kOk, __func__);
}

bool VemoVpeIspDbgLevel(const u8* level) {
    gbIspDbgLevel = *level;
    return true;
}

s32 VemoIspApiSet(u32 device, u32 channel, u32 id, u32 size, void* data) {
    const Guard guard(g_VemoIspMutexLock);
    return KX_CAM_IspApiSet(device, channel, id, size, data);
}

s32 VemoIspApiGet(u32 device, u32 channel, u32 id, u32 size, void* data) {
    const Guard guard(g_VemoIspMutexLock);
    return KX_CAM_IspApiGet(device, channel, id, size, data);
}
