#include "vcodec/drv/codec_device.h"

#include "vcodec/drv/debug/proc.h"
#include "vcodec/drv/platform/firmware_loader.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/drv/vpu/vpu_api.h"
#include "vcodec/hal/bridge.h"
#include "vcodec/hal/miu_protect.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kCoarseCycleUnit = 32'768;
constexpr u32 kFineCycleUnit = 256;

constinit VencDevice* g_velq_v2_venc_dev = nullptr;
constinit VdecDevice* g_velq_v2_vdec_dev = nullptr;
constinit Atomic<u32> gChannelAccesses;

template <typename Device>
Device* AllocateDevice(Device*& device) {
    if (device == nullptr) {
        device = NewCounted<Device>().Leak();
    }
    if (device == nullptr) {
        VEN_ERROR(LogRow::Sys, "mem allocate fail [%s %d]", __func__, __LINE__);
    }
    return device;
}

template <typename Device>
void ReleaseDevice(Device*& device) {
    Counted<Device>(std::exchange(device, nullptr)).Reset();
}

CodecMemAllocatorCallbacks& AllocatorOf(Side side) {
    return side == Side::Encoder ? Device().encoderAllocator : Device().decoderAllocator;
}

bool IsComplete(Side side, const CodecMemAllocatorCallbacks& callbacks) {
    const bool complete = callbacks.alloc != nullptr && callbacks.free != nullptr && callbacks.map != nullptr &&
                          callbacks.unmap != nullptr && callbacks.flush != nullptr;
    if (!complete) {
        VEN_ERROR(LogOf(side), "%s KMA callback function is NULL!", NameOf(side));
    }
    return complete;
}

// What a caller configures before it creates a device. Closing the device layer forgets it, but a retry needs it.
class Settings {
public:
    explicit Settings(Side side) : _side(side), _allocator(AllocatorOf(side)) {}

    void Restore() const {
        AllocatorOf(_side) = _allocator;
        Device().maxEncodeSize = _encodeLimit;
        Device().maxDecodeSize = _decodeLimit;
    }

private:
    Side _side;
    CodecMemAllocatorCallbacks _allocator;
    PictureSize _encodeLimit = Device().maxEncodeSize;
    PictureSize _decodeLimit = Device().maxDecodeSize;
};

s32 Boot(CodecDevice& device) {
    const LogRow row = LogOf(device.side);
    if (codec_dev_preset() != 0) {
        VEN_ERROR(row, "%s:%d codec_dev_preset error.", __func__, __LINE__);
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    device.recoveries = {};
    if (codec_load_firmware() < 0) {
        PrintFramed(row, device.side == Side::Encoder
                             ? ">>>>>>>>>>>>>>>>>>>>>venc load firmware fail<<<<<<<<<<<<<<<<<<"
                             : ">>>>>>>>>>>>>>>>>>>>>vdec load firmware fail<<<<<<<<<<<<<<<<<<");
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    return VEMO_CODEC_OK;
}

s32 StartVpu(CodecDevice& device) {
    if (device.venc_dev != nullptr && device.venc_dev->firmwareLoaded) {
        return VEMO_CODEC_OK;
    }
    const Settings settings(device.side);
    codec_miu_protect_enable(&AllocatorOf(device.side));
    venc_dev_init(&device);
    const s32 result = Boot(device);
    if (result == VEMO_CODEC_OK) {
        device.venc_dev->firmwareLoaded = true;
        return result;
    }
    venc_dev_deinit(&device);
    codec_miu_protect_disable(&AllocatorOf(device.side));
    settings.Restore();
    return result;
}

s32 StopVpu(CodecDevice& device) {
    VencPlatformCtx* platform = device.venc_dev;
    if (platform == nullptr || !platform->firmwareLoaded) {
        return VEMO_CODEC_OK;
    }
    WithdrawFirmwareInfo();
    BridgeHoldVpu();
    venc_dev_deinit(&device);
    // A recovery that was never finished ends here.
    Device().recovering = false;
    platform->preResets = 0;
    platform->reloads = 0;
    if (const RetCode result = VPU_DeInit(kCore); result != RETCODE_SUCCESS) {
        VEN_ERROR(LogOf(device.side), "Failed to vpu deinit, ret: 0x%08x.", result);
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    platform->firmwareLoaded = false;
    codec_miu_protect_disable(&AllocatorOf(device.side));
    return VEMO_CODEC_OK;
}

void SetFirmwareInfo(const void* block) {
    Guard guard(gtVencProcMutex);
    for (CodecDevice* device : BothDevices()) {
        if (device != nullptr) {
            device->firmwareInfo = device->b_vpuInit ? static_cast<const FirmwareInfo*>(block) : nullptr;
        }
    }
}

}  // namespace

constinit Mutex g_codec_dev_mutex;
constinit Mutex gtVencProcMutex;
constinit u32 g_kheMinqpScaling = 0;
constinit u32 g_kfeMinqpScaling = 0;

VencDevice* VEMO_VENC_Get_GDev() {
    return g_velq_v2_venc_dev;
}

VencDevice* VEMO_VENC_Alloc_GDev() {
    return AllocateDevice(g_velq_v2_venc_dev);
}

void VEMO_VENC_Release_GDev() {
    ReleaseDevice(g_velq_v2_venc_dev);
}

VdecDevice* VEMO_VDEC_Get_GDev() {
    return g_velq_v2_vdec_dev;
}

VdecDevice* VEMO_VDEC_Alloc_GDev() {
    return AllocateDevice(g_velq_v2_vdec_dev);
}

void VEMO_VDEC_Release_GDev() {
    ReleaseDevice(g_velq_v2_vdec_dev);
}

const char* NameOf(Side side) {
    return side == Side::Encoder ? "venc" : "vdec";
}

LogRow LogOf(Side side) {
    return side == Side::Encoder ? LogRow::Wrap : LogRow::Vdec;
}

ChannelAccess::ChannelAccess() {
    gChannelAccesses.Add(1);
}

ChannelAccess::~ChannelAccess() {
    gChannelAccesses.Subtract(1);
}

bool ChannelAccess::NoneRunning() {
    return gChannelAccesses.Load() == 0;
}

void PublishFirmwareInfo() {
    SetFirmwareInfo(Device().memory.firmwareInfo.virt_addr);
}

void WithdrawFirmwareInfo() {
    SetFirmwareInfo(nullptr);
}

s32 AddDeviceUser(CodecDevice& device) {
    if (device.b_vpuInit) {
        ++device.i_users;
        return VEMO_CODEC_OK;
    }
    Device().recovering = false;
    if (!IsComplete(device.side, AllocatorOf(device.side))) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    VencProcInit(device);
    if (const s32 started = StartVpu(device); started != VEMO_CODEC_OK) {
        VencProcDeInit(device);
        return started;
    }
    device.i_users = 1;
    device.b_vpuInit = true;
    PublishFirmwareInfo();
    VEN_DEBUG(LogOf(device.side), "[%s %d] g_%s_dev->i_users=%d", __func__, __LINE__, NameOf(device.side),
              device.i_users);
    return VEMO_CODEC_OK;
}

s32 DropDeviceUser(CodecDevice& device, void (*release)()) {
    const LogRow row = LogOf(device.side);
    if (device.i_users == 1 && device.instanceCount != 0) {
        VEN_ERROR(row, "[%s %d] %d channels are still open", __func__, __LINE__, device.instanceCount);
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    device.i_users -= device.i_users != 0 ? 1 : 0;
    VEN_DEBUG(row, "[%s %d] mdev->i_users=%d mdev->b_vpuInit=%d", __func__, __LINE__, device.i_users, device.b_vpuInit);
    if (device.i_users != 0 || !device.b_vpuInit) {
        return VEMO_CODEC_OK;
    }

    if (release != nullptr) {
        release();
    }
    const CodecDevice* other = OtherDevice(device);
    if (other == nullptr || !other->b_vpuInit) {
        if (const s32 stopped = StopVpu(device); stopped != VEMO_CODEC_OK) {
            return stopped;
        }
    }
    VEN_INFO(row, "[%s %d] VPU_IsInit=0x%x", __func__, __LINE__, VPU_IsInit(kCore));
    device.b_vpuInit = false;
    VencProcDeInit(device);
    device.firmwareInfo = nullptr;
    device.pendingReset = Side::None;
    device.irqCallback = nullptr;
    device.eventCallback = nullptr;
    AllocatorOf(device.side) = {};
    return VEMO_CODEC_OK;
}

void UndoFirstUser(CodecDevice& device, void (*release)()) {
    const Settings settings(device.side);
    DropDeviceUser(device, release);
    settings.Restore();
}

bool CanCreateChannel(const CodecDevice& device) {
    if (!device.b_vpuInit) {
        VEN_ERROR(LogOf(device.side), "Please call CREATE_DEVICE first!!! (b_vpuInit=%d).", device.b_vpuInit);
    }
    return device.b_vpuInit;
}

s32 ReportNoChannelRecord(Side side) {
    VEN_ERROR(LogOf(side), "memory alloc fail ");
    VEN_ERROR(LogOf(side), "[%s %d] <<< CreateInstance fail", __func__, __LINE__);
    return VEMO_CODEC_ERR_NO_ROOM;
}

bool HasHandle(LogRow row, const CodecChannel* channel, const char* function) {
    if (channel == nullptr) {
        VEN_ERROR(row, "[%s %d] ERR inst", function, __LINE__);
    } else if (channel->pHandle == nullptr) {
        VEN_ERROR(row, "[%s %d] ERR inst handle", function, __LINE__);
    }
    return channel != nullptr && channel->pHandle != nullptr;
}

bool HasPlatform(LogRow row, const CodecChannel& channel, const char* function) {
    if (channel.pDevHandle == nullptr) {
        VEN_ERROR(row, "[%s %d] ERR pCtx->pDevHandle", function, __LINE__);
        return false;
    }
    if (channel.pDevHandle->venc_dev == nullptr) {
        VEN_ERROR(row, "[%s %d] ERR pCtx->pDevHandle->venc_dev", function, __LINE__);
        return false;
    }
    return true;
}

s32 AttachChannel(CodecDevice& device, CodecChannel& channel, void (*prepare)(CodecChannel&, Standard),
                  Standard standard, s32 resultWhenFull) {
    const LogRow row = LogOf(device.side);
    if (Vpu_GetCodecInstance(channel.pHandle) != RETCODE_SUCCESS) {
        VEN_ERROR(row, "[%s %d] <<< Vpu_GetCodecInstanceIdx fail", __func__, __LINE__);
        VEN_ERROR(row, "[%s %d] <<< CreateInstance fail", __func__, __LINE__);
        return resultWhenFull;
    }
    VpuCoreAttr product;
    if (const RetCode result = VPU_GetProductInfo(kCore, product); result != RETCODE_SUCCESS) {
        VEN_INFO(row, "<%s:%d> Failed to PrintVpuProductInfo(), result=%d.", __func__, __LINE__, result);
        Vpu_ReleaseCodecInstance(*channel.pHandle);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    channel.u8CtxId = static_cast<u8>(channel.pHandle->instIndex);
    channel.cycleUnit = product.fineCycleUnit == 1 ? kFineCycleUnit : kCoarseCycleUnit;
    channel.pDevHandle = &device;
    prepare(channel, standard);

    device.channels[channel.u8CtxId].Store(&channel);
    ++device.instanceCount;
    return VEMO_CODEC_OK;
}

void DetachChannel(CodecChannel& channel) {
    CodecDevice& device = *channel.pDevHandle;
    {
        Guard guard(gtVencProcMutex);
        device.channels[channel.u8CtxId].Store(nullptr);
    }
    // A handler on another processor may have found the channel just before.
    while (!ChannelAccess::NoneRunning()) {
        CamOsMsSleep(1);
    }
    Vpu_ReleaseCodecInstance(*std::exchange(channel.pHandle, nullptr));
    --device.instanceCount;
}

s32 SetAllocator(Side side, const CodecMemAllocatorCallbacks* callbacks) {
    if (callbacks == nullptr || !IsComplete(side, *callbacks)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Guard guard(g_codec_dev_mutex);
    AllocatorOf(side) = *callbacks;
    return VEMO_CODEC_OK;
}

s32 SetIrqCallback(Side side, CodecDevice* device, void* block) {
    if (device == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return WithBlock<CodecIrqCallbackParam>(LogOf(side), block, [&](const CodecIrqCallbackParam& param) {
        device->irqCallback = param.callback;
        return VEMO_CODEC_OK;
    });
}

s32 SetEventCallback(Side side, CodecDevice* device, void* block) {
    // The decoder has always let a missing device pass here.
    if (device == nullptr && side == Side::Encoder) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return WithBlock<CodecEventCallbackParam>(LogOf(side), block, [&](const CodecEventCallbackParam& param) {
        if (device != nullptr) {
            device->eventCallback = param.callback;
        }
        return VEMO_CODEC_OK;
    });
}

s32 GetMaxSramSize(Side side, void* block) {
    return WithBlock<CodecValueParam>(LogOf(side), block, [](CodecValueParam& param) {
        param.value = std::max(Device().encoderSramSize, Device().decoderSramSize);
        return VEMO_CODEC_OK;
    });
}

s32 GetDynamicSram(LogRow row, void* block) {
    return WithBlock<CodecFlagParam>(row, block, [](CodecFlagParam& param) {
        param.enable = 1;
        return VEMO_CODEC_OK;
    });
}

u32 CoreClockHz(const CodecDevice& device) {
    return device.venc_dev != nullptr ? device.venc_dev->rates[kCoreClock].current : 0;
}

}  // namespace vemo::vcodec
