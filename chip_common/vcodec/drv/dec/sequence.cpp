// The sequence header of a decoder channel: the first one, and a new one in mid-stream.
#include <optional>

#include "base/byte_reader.h"
#include "base/log.h"
#include "base/math.h"
#include "base/registers.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/hal/geometry.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

constexpr u32 kErrorScaler = 4;  // the host's own

constexpr std::pair<u32, u32> kErrorCodes[] = {
    {kDecNoSequenceHeader, VEMO_VDEC_ERROR_NO_SEQUENCE_HEADER},
    {kDecNoPictureData, VEMO_VDEC_ERROR_NO_PICTURE_DATA},
    {kDecSliceError, VEMO_VDEC_ERROR_SLICE},
    {kDecPictureError, VEMO_VDEC_ERROR_PICTURE},
    {kDecTimeout, VEMO_VDEC_ERROR_TIMEOUT},
    {kDecFirmwareError, VEMO_VDEC_ERROR_FIRMWARE},
    {kDecFeatureUnsupported, VEMO_VDEC_ERROR_UNSUPPORTED},
    {kDecOtherFeatureUnsupported, VEMO_VDEC_ERROR_UNSUPPORTED},
};

void TraceStreamStart(const DecChannel& channel) {
    const CodecBuffer& buffer = channel.bitstream;
    std::array<u8, 6> head;
    if (LogEnabled(kLog, kLogDebug) && ByteReader(buffer.kernelAddress, buffer.size).Read(head)) {
        VEN_DEBUG(kLog,
                  "%s:%d u8CtxId %d, InputSize: %#X, VA=0x%x rdPtr=0x%x wrPtr=0x%x room=0x%x Nalu Header: %#04x %#04x "
                  "%#04x %#04x %#04x %#04x.",
                  __func__, __LINE__, channel.u8CtxId, buffer.size, AddressBits(buffer.kernelAddress), 0, 0, 0, head[0],
                  head[1], head[2], head[3], head[4], head[5]);
    }
}

bool DecodeHeader(DecChannel& channel) {
    enum Failure : u32 { kRefused = 2, kRepeated = 3 };
    if (channel.headerIssued) {
        VEN_ERROR(kLog, "%s:%d chn=%d DecodeHeader has been doing before:%d", __func__, __LINE__, channel.u8CtxId,
                  channel.headerIssued);
        VEN_ERROR(kLog, "chn=%d DecodeHeader failed, ret=0x%x", channel.u8CtxId, kRepeated);
        return false;
    }
    const RetCode result = VPU_DecIssueSeqInit(channel.pHandle);
    if (result == RETCODE_QUEUEING_FAILURE) {
        VEN_WARN(kLog, "%s:%d chn=%d VPU_DecIssueSeqInit enqueue fail, ret(%d)", __func__, __LINE__, channel.u8CtxId,
                 result);
    } else if (result != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "%s:%d chn=%d Failed to VPU_DecIssueSeqInit() ret(%d)", __func__, __LINE__, channel.u8CtxId,
                  result);
        VEN_ERROR(kLog, "chn=%d DecodeHeader failed, ret=0x%x", channel.u8CtxId, kRefused);
    }
    channel.headerIssued = result == RETCODE_SUCCESS;
    return channel.headerIssued;
}

bool SetScaler(DecChannel& channel, PictureSize size) {
    ScalerInfo scaler{1, size};
    return VPU_GiveCmdDec(channel.pHandle, DEC_SET_SCALER_INFO, &scaler) == RETCODE_SUCCESS;
}

// Answers the reason of a failure, which may be 0.
std::optional<u32> CompleteDecodeHeader(DecChannel& channel) {
    const RetCode result = VPU_DecCompleteSeqInit(channel.pHandle, &channel.sequence);
    channel.headerIssued = false;
    if (result != RETCODE_SUCCESS) {
        const u32 reason = channel.sequence.errorReason;
        if (reason == kDecNoSequenceHeader || reason == kDecNoPictureData) {
            VEN_WARN(kLog, "%s:%d chn=%d DEC_PIC_HDR not found sps or not found vcl: ret(%d), SEQERR(%08x)", __func__,
                     __LINE__, channel.u8CtxId, result, reason);
        } else {
            VEN_ERROR(kLog, "%s:%d chn=%d FAILED TO DEC_PIC_HDR: ret(%d), SEQERR(%08x)", __func__, __LINE__,
                      channel.u8CtxId, result, reason);
        }
        return reason;
    }
    VEN_INFO(kLog, "INSTANCE#%d min fb count: %d", channel.u8CtxId, channel.sequence.minFrameBufferCount);
    if (channel.Open().wtlEnable != 0) {
        VPU_GiveCmdDec(channel.pHandle, DEC_SET_LINEAR_FORMAT, &channel.linearFormat);
    }
    UseAllSram(channel);
    if (channel.HasDisplayPool() && channel.scaler.enable != 0 && !SetScaler(channel, channel.scaler.size)) {
        VEN_ERROR(kLog, "chn=%d Failed to VPU_GiveCmdDec(DEC_SET_SCALER_INFO)", channel.u8CtxId);
        return kErrorScaler;
    }
    return std::nullopt;
}

void DescribePointers(const DecChannel& channel, VdecSeqInfo& info) {
    info.readPointer = Raw(channel.sequence.rdPtr);
    info.writePointer = Raw(channel.sequence.wrPtr);
}

void DescribeSequence(const DecChannel& channel, VdecSeqInfo& info) {
    info.width = channel.sequence.size.width;
    info.height = channel.sequence.size.height;
    DescribePointers(channel, info);
    info.linearBufferCount = channel.linearFbCount;
    info.minFrameBufferCount = channel.sequence.minFrameBufferCount;
    info.error = 0;
}

bool TakeNewSequence(DecChannel& channel) {
    VPU_GiveCmdDec(channel.pHandle, DEC_GET_SEQUENCE, &channel.sequence);
    return CheckDecResolution(channel);
}

// Tells the firmware where and at what size to write the picture that it holds.
s32 UpdateOutput(DecChannel& channel, const VdecPictureParam& request) {
    if (!channel.HasDisplayPool()) {
        if (const s32 refused = CheckDecOutputParam(channel, request)) {
            return refused;
        }
    }
    if (VPU_GiveCmdDec(channel.pHandle, DEC_UPDATE_LINEAR_INFO, &channel.picture) != RETCODE_SUCCESS) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (channel.HasDisplayPool() && channel.scaler.enable == 0) {
        return VEMO_CODEC_OK;
    }
    if (!SetScaler(channel, channel.HasDisplayPool() ? channel.scaler.size : channel.picture.scaled)) {
        VEN_ERROR(kLog, "[%s:%d] Failed to VPU_DecGiveCommand(DEC_SET_SCALER_INFO)", __func__, __LINE__);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    return VEMO_CODEC_OK;
}

}  // namespace

u32 _ErrorWarnDrv2Api(u32 error) {
    const auto found = std::ranges::find(kErrorCodes, error, &std::pair<u32, u32>::first);
    return found != std::end(kErrorCodes) ? found->second : u32{VEMO_VDEC_ERROR_OTHER};
}

// The bits keep their order; the third has a place of its own for each standard.
u32 _WarnDrv2Api(u32 warnings, Standard standard) {
    const u32 third = Bit(18).Get(warnings);
    return Bits{16, 17}.Get(warnings) | Bit(standard == Standard::H265 ? 2 : 3).Put(third) |
           Bits{4, 7}.Put(Bits{19, 22}.Get(warnings));
}

}  // namespace vemo::vcodec

using namespace vemo;
using namespace vemo::vcodec;

s32 VEMO_VDEC_SeqInit(VdecInstance* channel, VdecSeqInfo* info) {
    if (info != nullptr) {
        info->error = 0;
    }
    if (channel == nullptr || info == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->pHandle == nullptr) {
        VEN_ERROR(kLog, "chn=%d In %s parameter mctx is null! pCtx=%p, err = %x", channel->u8CtxId, __func__, channel,
                  VEMO_CODEC_ERR_NULL_PTR);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state != DecState::Streaming) {
        VEN_ERROR(kLog, "%s:%d SeqInit u8CtxId=%d state:%d invalid", __func__, __LINE__, channel->u8CtxId,
                  Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    ++channel->counts.headerAttempts;
    TraceStreamStart(*channel);
    if (!DecodeHeader(*channel)) {
        info->error = VEMO_VDEC_ERROR_OTHER;
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    ++channel->counts.headersIssued;
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_CompletSeqInit(VdecInstance* channel, VdecSeqInfo* info) {
    if (info != nullptr) {
        info->error = VEMO_VDEC_ERROR_OTHER;
    }
    if (!IsChannel(channel, __func__) || info == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state != DecState::Streaming) {
        VEN_ERROR(kLog, "%s:%d SeqInit state:%d invalid", __func__, __LINE__, Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    ++channel->counts.completeAttempts;
    DropFrameBuffers(*channel);
    if (const std::optional<u32> reason = CompleteDecodeHeader(*channel)) {
        info->error = _ErrorWarnDrv2Api(*reason);
        if (info->error != VEMO_VDEC_ERROR_NO_SEQUENCE_HEADER) {
            VEN_ERROR(kLog, "CompleteDecodeHeader failed, ret=0x%x", *reason);
        }
        DescribePointers(*channel, *info);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!CheckDecResolution(*channel)) {
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    if (const s32 failed = SetUpFrameBuffers(*channel)) {
        return failed;
    }
    DescribeSequence(*channel, *info);
    info->crop = RectOf(channel->sequence.crop);
    ++channel->counts.headersCompleted;
    channel->state = DecState::Decoding;
    VEN_DEBUG(kLog, "[%s %d] chn=%d >>>", __func__, __LINE__, channel->u8CtxId);
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_SeqChange(VdecInstance* channel, VdecSeqInfo* info) {
    if (channel == nullptr || info == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->pHandle == nullptr) {
        VEN_ERROR(kLog, "In %s chn=%d parameter mctx is null! pCtx=%p, err = %x", __func__, channel->u8CtxId, channel,
                  VEMO_CODEC_ERR_NULL_PTR);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state != DecState::SequenceChanged) {
        VEN_ERROR(kLog, "inst[%d] going wrong SeqChange at state:%x !", channel->u8CtxId, Raw(channel->state));
        return VEMO_CODEC_ERR_NOT_PERMITTED;
    }
    if (!TakeNewSequence(*channel)) {
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    DescribeSequence(*channel, *info);
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_UpdateSeqChange(VdecInstance* channel, const VdecPictureParam* decParam) {
    if (!IsChannel(channel, __func__) || decParam == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    DecInfo& info = channel->Info();
    if (info.frameDisplayFlag != 0) {
        VEN_ERROR(kLog, "inst[%d] going wrong SeqChange at frmDisplay:0x%x", channel->u8CtxId, info.frameDisplayFlag);
        return VEMO_CODEC_ERR_NOT_PERMITTED;
    }
    // Buffers are about to be sized from the stream's word, whether or not the caller has looked at it.
    if (!TakeNewSequence(*channel)) {
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    DropFrameBuffers(*channel);
    if (!ConfigSecAXI(kCore, channel->pHandle->codecMode, info.secAxi, info.sequence.size.width, info.sequence.profile,
                      Placement::AsManyAsFit)) {
        VEN_ERROR(kLog, "Calculate sec axi fail");
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    if (const s32 failed = UpdateOutput(*channel, *decParam)) {
        return failed;
    }
    // The last registration lets the held picture go on, and its interrupt may come at once.
    const FrameStatus before = channel->eStatus.Exchange(FrameStatus::Busy);
    const s32 result = SetUpFrameBuffers(*channel);
    if (result != VEMO_CODEC_OK) {
        channel->eStatus.Store(before);
    }
    return result;
}

s32 VEMO_VDEC_SeqDeinit(VdecInstance* channel) {
    if (channel == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->pHandle == nullptr) {
        VEN_ERROR(kLog, "%s chn=%d parameter mctx is null! pCtx=%p, err = %x", __func__, channel->u8CtxId, channel,
                  VEMO_CODEC_ERR_NULL_PTR);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state != DecState::Stopped) {
        VEN_ERROR(kLog, "%s:%d chn=%d SeqDeinit state:%d invalid", __func__, __LINE__, channel->u8CtxId,
                  Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    DropFrameBuffers(*channel);
    channel->state = DecState::Created;
    return VEMO_CODEC_OK;
}
