// The decoder device, its commands and queries, and the making, setting and unmaking of its channels.
#include "base/math.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/drv/dec/vlc_pool.h"
#include "vcodec/drv/platform/recovery.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

constexpr u32 kDefaultMaxVerticalMv = 256;
constexpr u32 kLastInplaceMode = 2;

void PrepareChannel(CodecChannel& base, Standard standard) {
    auto& channel = static_cast<DecChannel&>(base);
    channel.Open() = {.bitstreamFormat = standard,
                      .wtlEnable = 1,
                      .wtlMode = kLinearFrameMode,
                      .cbcrInterleave = 1,
                      .frameEndian = kEndianNoSwap,
                      .streamEndian = kEndianNoSwap,
                      .bitstreamMode = BitstreamMode::PictureEnd,
                      .maxVerticalMV = kDefaultMaxVerticalMv};
    channel.state = DecState::Created;
}

void ReleasePool() {
    if (!ReleaseVlcBuffer()) {
        VEN_WARN(kLog, "release vlc buffer failed in destroy device");
    }
}

bool IsCreated() {
    const VdecDevice* device = VEMO_VDEC_Get_GDev();
    return device != nullptr && device->b_vpuInit;
}

s32 vdec_dev_preset() {
    if (_UpdateMaxResAndSramSize(Device()) != 0) {
        VEN_ERROR(kLog, "%s:%d _UpdateMaxResAndSramSize error.", __func__, __LINE__);
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    return VEMO_CODEC_OK;
}

s32 SetMaxResolution(const CodecMaxResolutionParam* param) {
    if (param == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (IsCreated()) {
        VEN_NOTICE(kLog,
                   "vdec dev created, not support set E_VEMO_VDEC_MAX_DECODE_RESOLUTION, pls set before createdev");
        return VEMO_CODEC_ERR_NOT_READY;
    }
    PictureSize size{param->width, param->height};
    if (!FitsLimit(size, kDefaultMaxDecodeSize)) {
        size = kDefaultMaxDecodeSize;
        VEN_WARN(kLog, "illegal width and height. will use default value (%d %d)", size.width, size.height);
    }
    Device().maxDecodeSize = size;
    return vdec_dev_preset();
}

s32 GetSramSize(void* pVdecParam) {
    if (!IsCreated()) {
        VEN_NOTICE(kLog,
                   "vdec dev not created, not support get E_VEMO_VDEC_DEV_MAX_SRAM_SIZE, pls set after createdev");
        return VEMO_CODEC_ERR_NOT_READY;
    }
    if (pVdecParam == nullptr) {
        VEN_ERROR(kLog, "%s:%d pVdecParam is null.", __func__, __LINE__);
    }
    return GetMaxSramSize(Side::Decoder, pVdecParam);
}

s32 SetInputMode(DecChannel& channel, CodecValueParam& param) {
    if (param.value > VEMO_VDEC_INPUT_PICTURE) {
        VEN_ERROR(kLog, "invalid input mode:%d", param.value);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    channel.Open().bitstreamMode =
        param.value == VEMO_VDEC_INPUT_RING ? BitstreamMode::Ring : BitstreamMode::PictureEnd;
    return VEMO_CODEC_OK;
}

s32 GetInputMode(DecChannel& channel, CodecValueParam& param) {
    param.value = channel.Open().bitstreamMode == BitstreamMode::Ring ? VEMO_VDEC_INPUT_RING : VEMO_VDEC_INPUT_PICTURE;
    return VEMO_CODEC_OK;
}

s32 SetInplaceMode(DecChannel& channel, VdecInplaceParam& param) {
    if (param.mode > kLastInplaceMode) {
        VEN_ERROR(kLog, "invalid inplace mode:%d", param.mode);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    channel.Open().inplaceMode = param.mode;
    channel.Open().maxVerticalMV = param.maxVerticalMV;
    return VEMO_CODEC_OK;
}

s32 GetInplaceMode(DecChannel& channel, VdecInplaceParam& param) {
    param.mode = channel.Open().inplaceMode;
    param.maxVerticalMV = channel.Open().maxVerticalMV;
    return VEMO_CODEC_OK;
}

s32 SetOutputScale(DecChannel& channel, VdecScaleParam& param) {
    if (channel.state > DecState::HeaderParsed) {
        VEN_ERROR(kLog, "%s:%d set output scale state:%d invalid", __func__, __LINE__, Raw(channel.state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (param.enable == 0) {
        channel.scaler.enable = 0;
    } else if (!IsAligned(param.width, 2)) {
        VPU_REFUSE(kLog);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    } else if (param.width != 0 || param.height != 0) {
        channel.scaler = {1, {param.width, param.height}};
    }
    return VEMO_CODEC_OK;
}

s32 GetOutputScale(DecChannel& channel, VdecScaleParam& param) {
    ScalerInfo scaler{};
    if (VPU_GiveCmdDec(channel.pHandle, DEC_GET_SCALER_INFO, &scaler) != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "Failed to VPU_GiveCmdDec(DEC_GET_SCALER_INFO)");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    param = {param.header, static_cast<u8>(scaler.enable), scaler.size.width, scaler.size.height};
    return VEMO_CODEC_OK;
}

template <typename Block>
s32 Run(s32 (*handler)(DecChannel&, Block&), DecChannel& channel, void* block) {
    return WithBlock<Block>(kLog, block, [&](Block& typed) { return handler(channel, typed); });
}

enum class Direction : bool { Get, Set };

s32 AccessParameter(DecChannel* channel, Direction direction, VdecParamType id, void* block, const char* function) {
    if (!IsChannel(channel, function)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state == DecState::None) {
        VEN_WARN(kLog, "%s:%d SetParam/StreamOn/Off state:%d invalid", function, __LINE__, Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const bool set = direction == Direction::Set;
    switch (id) {
    case E_VEMO_VDEC_INPUT_MODE:
        return Run(set ? SetInputMode : GetInputMode, *channel, block);
    case E_VEMO_VDEC_INPLACE_MODE:
        return Run(set ? SetInplaceMode : GetInplaceMode, *channel, block);
    case E_VEMO_VDEC_OUTPUT_SCALE:
        return Run(set ? SetOutputScale : GetOutputScale, *channel, block);
    default:
        break;
    }
    if (id >= E_VEMO_VDEC_FIRST && id <= E_VEMO_VDEC_LAST) {
        VEN_DEBUG(kLog, "[%s %d]", function, __LINE__);
        return VEMO_CODEC_OK;
    }
    if (set) {
        VEN_WARN(kLog, "In %s command 0x%x is not support!", function, id);
    } else {
        VEN_ERROR(kLog, "In %s command 0x%x is not support!", function, id);
    }
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

s32 Unsupported(const char* function) {
    VEN_ERROR(kLog, "%s not support!", function);
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

}  // namespace

bool IsChannel(const DecChannel* channel, const char* function) {
    if (channel == nullptr || channel->pHandle == nullptr) {
        VEN_ERROR(kLog, "In %s parameter mctx is null! pCtx=%p, err = %x", function, channel, VEMO_CODEC_ERR_NULL_PTR);
        return false;
    }
    return true;
}

}  // namespace vemo::vcodec

using namespace vemo;
using namespace vemo::vcodec;

s32 VEMO_VDEC_CreateDevice(u32, VdecDevice** out) {
    if (out == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Guard guard(g_codec_dev_mutex);
    VdecDevice* device = VEMO_VDEC_Alloc_GDev();
    if (device == nullptr) {
        VEN_ERROR(kLog, "[%s %d] allocate mem fail.", __func__, __LINE__);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    if (const s32 failed = AddDeviceUser(*device)) {
        return failed;
    }
    if (device->i_users == 1 && !InitVlcBuffer()) {
        UndoFirstUser(*device, ReleasePool);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    *out = device;
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_DestroyDevice(VdecDevice* device) {
    if (device == nullptr || device != VEMO_VDEC_Get_GDev()) {
        VEN_ERROR(kLog, "[%s %d]dev:%p %p", __func__, __LINE__, device, VEMO_VDEC_Get_GDev());
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Guard guard(g_codec_dev_mutex);
    return DropDeviceUser(*device, ReleasePool);
}

s32 VEMO_VDEC_SetDevConfig(VdecDevice* device, VdecParamType command, void* block) {
    switch (command) {
    case E_VEMO_VDEC_ALLOCATOR:
        return SetAllocator(Side::Decoder,
                            block != nullptr ? &static_cast<VdecAllocatorParam*>(block)->callbacks : nullptr);
    case E_VEMO_VDEC_MAX_DECODE_RESOLUTION:
        return SetMaxResolution(static_cast<CodecMaxResolutionParam*>(block));
    case E_VEMO_VDEC_IRQ_CALLBACK:
        return SetIrqCallback(Side::Decoder, device, block);
    case E_VEMO_VDEC_EVENT_CALLBACK:
        return SetEventCallback(Side::Decoder, device, block);
    case E_VEMO_VDEC_RECOVER:
        return RecoverCommand(Side::Decoder, device, block, FreeAllVlcBuffers);
    case E_VEMO_VDEC_PRE_RESET:
        return PreResetCommand(Side::Decoder, device, block);
    default:
        VEN_ERROR(kLog, "In %s command 0x%x is not support!", __func__, command);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
}

s32 VEMO_VDEC_GetDevConfig(VdecDevice*, VdecParamType query, void* pVdecParam) {
    if (query == E_VEMO_VDEC_DEV_MAX_SRAM_SIZE) {
        return GetSramSize(pVdecParam);
    }
    return query == E_VEMO_VDEC_DYNAMIC_SRAM ? GetDynamicSram(kLog, pVdecParam) : Unsupported(__func__);
}

s32 VEMO_VDEC_CreateInstance(VdecDevice* device, u32 codec, VdecInstance** out) {
    VEN_DEBUG(kLog, "[%s %d] >>>", __func__, __LINE__);
    if (device == nullptr || out == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Guard guard(g_codec_dev_mutex);
    if (!CanCreateChannel(*device)) {
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    // Allocates only when the pool could not be refilled after the last channel.
    if (!InitVlcBuffer()) {
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    Counted<VdecInstance> channel = NewCounted<VdecInstance>();
    if (!channel) {
        return ReportNoChannelRecord(Side::Decoder);
    }
    const Standard standard = codec == VEMO_VDEC_CODEC_H264 ? Standard::H264 : Standard::H265;
    const s32 result = AttachChannel(*device, *channel, PrepareChannel, standard, VEMO_CODEC_ERR_BUSY);
    if (result == VEMO_CODEC_OK) {
        *out = channel.Leak();
    }
    return result;
}

s32 VEMO_VDEC_DestroyInstance(VdecInstance* channel) {
    if (!IsChannel(channel, __func__)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state == DecState::None) {
        VEN_ERROR(kLog, "%s:%d u8CtxId=%d state:%d invalid", __func__, __LINE__, channel->u8CtxId, Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (channel->state != DecState::Created && channel->state != DecState::Stopped) {
        if (const s32 stuck = VEMO_VDEC_StreamOff(channel)) {
            return stuck;
        }
    }
    DropFrameBuffers(*channel);
    ReleaseChnVlcBuffer(channel->u8CtxId);

    Guard guard(g_codec_dev_mutex);
    const CodecDevice& device = *channel->pDevHandle;
    DetachChannel(*channel);
    DeleteCounted(channel);
    // The buffers may have grown for that stream's sake.
    if (device.instanceCount == 0 && !(ReleaseVlcBuffer() && InitVlcBuffer())) {
        VEN_WARN(kLog, "reset vlc buffer failed");
    }
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_SetParam(VdecInstance* channel, VdecParamType id, void* block) {
    return AccessParameter(channel, Direction::Set, id, block, __func__);
}

s32 VEMO_VDEC_GetParam(VdecInstance* channel, VdecParamType id, void* block) {
    return AccessParameter(channel, Direction::Get, id, block, __func__);
}

s32 VEMO_VDEC_QueryBufSize(VdecInstance*, void*) {
    return Unsupported(__func__);
}

s32 VEMO_VDEC_GetEngStatus(VdecDevice*, CodecIrqStatus*) {
    return Unsupported(__func__);
}

s32 VEMO_VDEC_DecodeAddInBuff(VdecInstance*, void*) {
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

s32 VEMO_VDEC_DecodeCancel(VdecInstance*) {
    return Unsupported(__func__);
}

s32 VEMO_VDEC_CheckInstanceStatus(VdecInstance*, u32*) {
    return Unsupported(__func__);
}
