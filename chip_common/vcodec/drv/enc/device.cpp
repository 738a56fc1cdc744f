// The encoder device, its commands and queries, and the making and unmaking of its channels.
#include <string_view>

#include "base/math.h"
#include "base/tokeniser.h"
#include "vcodec/drv/enc/channel.h"
#include "vcodec/drv/platform/firmware_loader.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/drv/platform/recovery.h"

namespace vemo::vcodec {
namespace {

// Answers the device-wide commands and queries, and creates and destroys the encoder's channels. A
// command or query picks a handler in a switch, and the handler interprets the untyped block; what
// has no handler ends in RefuseCommand. A new channel is allocated whole, then attached to the
// device with PrepareChannel filling in its defaults, and belongs to the caller until
// VEMO_VENC_Wrapper_DestoryInstance takes it back. g_codec_dev_mutex guards the creation and
// removal of devices and channels. The maximum resolution must be set before the device exists,
// while the SRAM size can be asked for only afterwards.
constexpr LogRow kLog = kEncoderLog;

constexpr PictureSize kDefaultSize{352, 288};
constexpr u32 kDefaultGop = 30;
constexpr u32 kDefaultQp = 32;

constexpr VencAlignmentInfo kAlignments{.alignments = {8, 2, 16, 16, 8, 2, 32, 32, 32, 32, 0, 32, 2, 2}};
constexpr VencSizeLimits kSizeLimits{.minWidth = 256,
                                     .minHeight = 128,
                                     .maxWidth = kDefaultMaxEncodeSize.width,
                                     .maxPixels = kDefaultMaxEncodeSize.width * kDefaultMaxEncodeSize.height};
constexpr VencSchedulingInfo kScheduling{.features = {1}, .picturesPerChannel = 1, .parallelChannels = 1};
// The initialisers are positional: after the first member, each maximum stands before its minimum.
constexpr VencQpLimits kQpLimits{{}, kMaxQp, kMinQp, kMaxRoiQpOffset, kMinRoiQpOffset};

// The state a channel has until the caller's setters change it. The QP of 32 must stay within the
// limits of 12 to 48 set beside it.
void SetDefaults(VpuEncOpenParam& config, Standard standard) {
    config.bitstreamFormat = standard;
    config.picWidth = kDefaultSize.width;
    config.picHeight = kDefaultSize.height;
    // CABAC and the 8x8 transform are switched on below to match High, just as SetProfile would
    // set them for H.264.
    config.profile = standard == Standard::H264 ? kProfileHigh : kProfileMain;
    config.internalBitDepth = 8;
    config.cuSizeMode = kCu8x8 | kCu16x16 | kCu32x32;
    config.h264Cabac = 1;
    config.h264Transform8x8 = 1;
    config.lfCrossSliceBoundaryEnable = 1;
    config.inplaceMode = 1;
    config.sourceEndian = config.streamEndian = config.pictureEndian = kEndianNoSwap;
    config.intraPeriod = kDefaultGop;
    ResetgopParameter(config);

    config.rcMode = RcMode::ConstantQp;
    config.intraQp = config.interQp = kDefaultQp;
    config.minQpI = config.minQpP = config.minQpB = kMinQp;
    config.maxQpI = config.maxQpP = config.maxQpB = kMaxQp;
    config.initialDelay = 1000;
    config.bitrateChangePosition = kDefaultChangePosition;
    config.u32MinStillPercent = 25;
    config.u32MotionSensitivity = 100;
    config.motionResponseLevel = 5;
}

// H.264 is encoded only by the product of this chip, H.265 by every one.
bool Encodes(Standard standard) {
    // H.265 is settled first, so the product is asked for only when the standard is H.264.
    return standard == Standard::H265 || (standard == Standard::H264 && VPU_GetProductId() == kProductId);
}

// Runs as a callback of AttachChannel, which knows only the base type. The cast holds because
// VEMO_VENC_Wrapper_CreateInstance passes a VencInstance, which derives from EncChannel.
void PrepareChannel(CodecChannel& base, Standard standard) {
    auto& channel = static_cast<EncChannel&>(base);
    if (Encodes(standard)) {
        SetDefaults(*channel.config, standard);
    } else {
        VEN_ERROR(kLog, "Invalid codec standard mode: bitFormat(%d) ", Raw(standard));
    }
    initVuiInfo(channel);
    initSeiInfo(channel, standard);
    channel.sourceSize = kDefaultSize;
    // The codec information refers to the channel's own configuration, the one that the parameter
    // setters write to, so the configuration has to live as long as the handle uses it.
    channel.Info().openParam = channel.config.Get();
    // Idle is also the threshold in VEMO_VENC_Wrapper_DestoryInstance: any state beyond it forces
    // the stream off first.
    channel.state = EncState::Idle;
}

// All or nothing: if one of the three allocations fails, the result is empty and the local holder
// drops whatever was made.
Counted<VencInstance> NewChannel() {
    Counted<VencInstance> channel = NewCounted<VencInstance>();
    if (channel) {
        channel->config = NewCounted<VpuEncOpenParam>();
        channel->source = NewCounted<VpuFrameBuffer>();
    }
    // The move has to be written out, because a conditional expression does not get the implicit
    // move of a plain returned local.
    return channel && channel->config && channel->source ? std::move(channel) : Counted<VencInstance>();
}

// The record alone is not enough; the device counts as created only once b_vpuInit is set as well.
bool IsCreated() {
    const VencDevice* device = VEMO_VENC_Get_GDev();
    return device != nullptr && device->b_vpuInit;
}

s32 SetMaxResolution(const CodecMaxResolutionParam* param) {
    if (param == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    // Too late to change the limit, yet the answer is VEMO_CODEC_OK: the call is ignored with a
    // warning.
    if (IsCreated()) {
        VEN_WARN(kLog, "venc dev created, not support set E_VEMO_VENC_MAX_ENCODE_RESOLUTION, pls set before createdev");
        return VEMO_CODEC_OK;
    }
    PictureSize size{param->width, param->height};
    // A size beyond the limit is replaced as a whole by the default, not clipped in the one
    // dimension that is too large.
    if (!FitsLimit(size, kDefaultMaxEncodeSize)) {
        VEN_WARN(kLog, "illegal w&h (%d %d). will use default val (%d %d)", size.width, size.height,
                 kDefaultMaxEncodeSize.width, kDefaultMaxEncodeSize.height);
        size = kDefaultMaxEncodeSize;
    }
    // The decoder may have started the VPU already, so no preset is sure to follow.
    Device().maxEncodeSize = size;
    _UpdateMaxResAndSramSize(Device());
    return VEMO_CODEC_OK;
}

s32 SetFirmwarePath(const char* text) {
    if (text == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    const std::string_view path(text);
    // Equality is refused too, because the terminating zero needs a place: a buffer of N bytes
    // takes a path of at most N - 1. A path that is too long is logged, the former one stays, and
    // the answer is still VEMO_CODEC_OK.
    if (path.size() >= g_codec_fw_path.size()) {
        VEN_ERROR(kLog, "wf_path  size(%d) overflow max_length:%d", static_cast<u32>(path.size()),
                  u32{g_codec_fw_path.size() - 1});
        return VEMO_CODEC_OK;
    }
    // The buffer is shared, so the copy is made under the device lock; the length check needs only
    // its fixed size.
    Guard guard(g_codec_dev_mutex);
    CopyText(path, g_codec_fw_path.data(), g_codec_fw_path.size());
    return VEMO_CODEC_OK;
}

s32 GetIrqNumber(const VencDevice* device, void* block) {
    // The device must be tested before venc_dev is read through it.
    if (device == nullptr || block == nullptr || device->venc_dev == nullptr) {
        VEN_ERROR(kLog, "get device failed ");
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return WithBlock<CodecValueParam>(kLog, block, [&](CodecValueParam& param) {
        param.value = device->venc_dev->irqNumber;
        return VEMO_CODEC_OK;
    });
}

s32 GetSramSize(void* block) {
    if (!IsCreated()) {
        VEN_WARN(kLog, "venc dev not created, not support get E_VEMO_VENC_DEV_MAX_SRAM_SIZE, pls set after createdev");
        return VEMO_CODEC_ERR_NOT_READY;
    }
    if (block == nullptr) {
        VEN_ERROR(kLog, "%s:%d pVEncParam is null.", __func__, __LINE__);
    }
    return GetMaxSramSize(Side::Encoder, block);
}

// The version comes first among the template parameters so that a call can name it alone, as in
// Answer<2>, and have Block deduced from the answer.
template <u32 kVersion, typename Block>
s32 Answer(void* block, const Block& answer) {
    return WithBlock<Block, kVersion>(kLog, block, [&](Block& out) {
        std::memcpy(&out, &answer, sizeof out);
        return VEMO_CODEC_OK;
    });
}

// The clock commands are logged as unsupported but answered with VEMO_CODEC_OK, so a caller that
// sends them can carry on; other unknown commands are an illegal parameter. The function name is
// passed in so that the log shows the entry point and not this helper.
s32 RefuseCommand(VencParamType command, const char* function) {
    if (command == E_VEMO_VENC_CLK || command == E_VEMO_VENC_CLK_2ND || command == E_VEMO_VENC_CLK_AXI) {
        VEN_ERROR(kLog, "In %s E_VEMO_VENC_CLK is not support!", function);
        return VEMO_CODEC_OK;
    }
    VEN_ERROR(kLog, "In %s command 0x%x is not support!", function, command);
    return VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

}  // namespace

s32 VEMO_VENC_Wrapper_CreateDevice(VencDevice** out) {
    if (out == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Guard guard(g_codec_dev_mutex);
    VencDevice* device = VEMO_VENC_Alloc_GDev();
    if (device == nullptr) {
        VEN_ERROR(kLog, "[%s %d] allocate mem fail.", __func__, __LINE__);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    // The caller's pointer is written only if this succeeds, so after a failure it holds what it
    // held before.
    const s32 result = AddDeviceUser(*device);
    if (result == VEMO_CODEC_OK) {
        *out = device;
    }
    return result;
}

s32 VEMO_VENC_Wrapper_DestroyDevice(VencDevice* device) {
    // There is one global device, and a pointer that is not that device is refused before it is
    // dereferenced.
    if (device == nullptr || device != VEMO_VENC_Get_GDev()) {
        VEN_ERROR(kLog, "[%s %d]dev:%p %p", __func__, __LINE__, device, VEMO_VENC_Get_GDev());
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Guard guard(g_codec_dev_mutex);
    return DropDeviceUser(*device);
}

// The command alone decides what the block points to, so a block of the wrong kind goes unnoticed
// by the casts. The allocator, resolution and firmware path handlers do not get the device, which
// lets them be used before one exists.
s32 VEMO_VENC_Wrapper_SetDevConfig(VencDevice* device, VencParamType command, void* block) {
    switch (command) {
    case E_VEMO_VENC_ALLOCATOR:
        return SetAllocator(Side::Encoder, static_cast<CodecMemAllocatorCallbacks*>(block));
    case E_VEMO_VENC_MAX_ENCODE_RESOLUTION:
        return SetMaxResolution(static_cast<CodecMaxResolutionParam*>(block));
    case E_VEMO_VENC_FIRMWARE_PATH:
        return SetFirmwarePath(static_cast<char*>(block));
    case E_VEMO_VENC_IRQ_CALLBACK:
        return SetIrqCallback(Side::Encoder, device, block);
    case E_VEMO_VENC_EVENT_CALLBACK:
        return SetEventCallback(Side::Encoder, device, block);
    case E_VEMO_VENC_RECOVER:
        return RecoverCommand(Side::Encoder, device, block);
    case E_VEMO_VENC_PRE_RESET:
        return PreResetCommand(Side::Encoder, device, block);
    default:
        return RefuseCommand(command, __func__);
    }
}

// The alignment, size, scheduling and QP answers are constants and need no device.
s32 VEMO_VENC_Wrapper_GetDevConfig(VencDevice* device, VencParamType query, void* block) {
    switch (query) {
    case E_VEMO_VENC_IRQ_NUMBER:
        return GetIrqNumber(device, block);
    case E_VEMO_VENC_ALIGNMENT:
        return Answer<2>(block, kAlignments);
    case E_VEMO_VENC_SIZE_LIMITS:
        return Answer<1>(block, kSizeLimits);
    case E_VEMO_VENC_SCHEDULING:
        return Answer<2>(block, kScheduling);
    case E_VEMO_VENC_QP_LIMITS:
        return Answer<1>(block, kQpLimits);
    case E_VEMO_VENC_DEV_MAX_SRAM_SIZE:
        return GetSramSize(block);
    default:
        return RefuseCommand(query, __func__);
    }
}

s32 VEMO_VENC_Wrapper_CreateInstance(VencDevice* device, VencInstance** out, Standard standard) {
    if (device == nullptr || out == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    // Held from the check to the attachment, so no other thread can create or remove a channel in
    // between.
    Guard guard(g_codec_dev_mutex);
    if (!CanCreateChannel(*device)) {
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    Counted<VencInstance> channel = NewChannel();
    if (!channel) {
        return ReportNoChannelRecord(Side::Encoder);
    }
    // On failure the local holder still owns the channel and drops it on return. On success Leak
    // gives that ownership to the caller, who ends it with VEMO_VENC_Wrapper_DestoryInstance.
    const s32 result = AttachChannel(*device, *channel, PrepareChannel, standard, VEMO_CODEC_ERR_NO_ROOM);
    if (result == VEMO_CODEC_OK) {
        *out = channel.Leak();
    }
    return result;
}

s32 VEMO_VENC_Wrapper_DestoryInstance(VencInstance* channel) {
    if (channel == nullptr) {
        VEN_ERROR(kLog, "[%s %d] Null", __func__, __LINE__);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state > EncState::Idle) {
        VEN_WARN(kLog, "%s:%d Force StreamOff u8CtxId=%d state:%d invalid", __func__, __LINE__, channel->u8CtxId,
                 Raw(channel->state));
        // If the stream cannot be stopped, the channel is neither detached nor deleted: the caller
        // gets the error and still owns it.
        if (const s32 stuck = _CtxStreamOff(*channel)) {
            return stuck;
        }
    }
    // A channel that never streamed may still hold its common buffer.
    VEMO_VENC_ReleaseMemory(*channel);
    // Taken only now, so stopping the stream and releasing the memory run without this lock. The
    // channel must be detached before it is deleted, or the device would be left with a dangling
    // entry.
    Guard guard(g_codec_dev_mutex);
    DetachChannel(*channel);
    DeleteCounted(channel);
    return VEMO_CODEC_OK;
}

}  // namespace vemo::vcodec
