// The road of one picture through an encoder channel.
#include "base/math.h"
#include "vcodec/drv/debug/diagnostics.h"
#include "vcodec/drv/enc/channel.h"
#include "vcodec/drv/platform/interrupts.h"
#include "vcodec/fixed_math.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

constexpr u32 kQueueDepth = 3;
constexpr u32 kQueuePolls = 10;
constexpr u32 kQueuePollUs = 5000;
constexpr u16 kAttached = 1;
constexpr u8 kNoMotionFigure = 0xFF;
constexpr u16 kNoSizeHint = 0xFFFF;
constexpr u16 kLargeSizeHint = 0x7FFF;

constexpr u32 kErrorNotEncoded = 0x700;
constexpr u32 kEncResultWord = 0xA8;  // what the error handler is told besides the result record
constexpr u32 kWarnRingOverflow = 1u << 23;
constexpr u32 kLastRingWarning = 4;
constexpr u32 kWarnNoSource = 5;

s32 CheckStreaming(const EncChannel& channel) {
    if (channel.state != EncState::Streaming) {
        VEN_ERROR(kLog, "Please call STREAM_ON first!!! (state=%d).", Raw(channel.state));
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    return VEMO_CODEC_OK;
}

s32 _UpdateVencDynamicSramInfo(EncChannel& channel, const CodecSramArea& sram) {
    if (sram.eImiMode != VEMO_CODEC_IMI_PER_PICTURE) {
        VEN_ERROR(kLog, "%s:%d not support eImiMode=%d.", __func__, __LINE__, sram.eImiMode);
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    const bool onChipEntropy = (Device().busOptions & kBusOptionOnChipEntropy) != 0;
    const u32 needed = _CalculateMaxVencSramSize(channel.config->picWidth, onChipEntropy);
    if (sram.area.size < needed) {
        VEN_ERROR(kLog, "%s:%d error sram addr=0x%llx, size=0x%x max size=0x%x,0x%x.", __func__, __LINE__,
                  sram.area.address, sram.area.size, Device().encoderSramSize, needed);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    channel.sramUse.useSecondEncoderLine = 1;
    channel.sramUse.useThirdEncoderLine = 1;
    VPU_EncGiveCommand(channel.pHandle, SET_SRAM_USE, &channel.sramUse);
    channel.Info().sram = {true, LowAddress(sram.area.address), sram.area.size};
    return VEMO_CODEC_OK;
}

void DescribeSource(const EncChannel& channel, const VencInputFrame& frame) {
    const u32 bytesPerPixel = channel.config->packedFormat != 0 ? 2 : 1;
    const u32 stride = std::max(frame.luma.stride, channel.sourceSize.width);
    VpuFrameBuffer& source = *channel.source;
    source.stride = stride;
    source.cbcrInterleave = channel.config->cbcrInterleave;
    source.bufY =
        LowAddress(frame.luma.address) + bytesPerPixel * channel.cropX + stride * (frame.startLine + channel.cropY);
    source.bufCb =
        LowAddress(frame.chroma.address) + channel.cropX + stride * channel.cropY / 2 + stride * frame.startLine / 2;
    source.bufCr = kNoAddress;
}

u16 SizeHint(u32 hint) {
    if (hint == 0) {
        return kNoSizeHint;
    }
    return hint > kNoSizeHint ? kLargeSizeHint : static_cast<u16>(hint);
}

Attachment Attach(const VpuBuffer& buffer, u32 bytes) {
    return bytes != 0 ? Attachment{buffer.phys_addr, kAttached, static_cast<u16>(bytes)} : Attachment{};
}

void DescribePicture(EncChannel& channel, const VencInputFrame& frame) {
    const VpuEncOpenParam& config = *channel.config;
    const CommonBuffer& common = channel.common;
    const bool idr = frame.forceIdr != 0;
    const u32 position = idr ? 0 : channel.PositionInGop();
    DescribeSource(channel, frame);
    channel.picture = {
        .sourceFrame = channel.source.Get(),
        .bitstreamBuffer = LowAddress(frame.outputAddress),
        .bitstreamBufferSize = frame.outputSize,
        .forceQpEnable = config.rcMode == RcMode::Ubr,
        .forceQpI = uClip3(config.minQpI, config.maxQpI, frame.qp),
        .forceQpP = uClip3(config.minQpP, config.maxQpP, frame.qp),
        .forceQpB = uClip3(config.minQpB, config.maxQpB, frame.qp),
        .forceTypeEnable = idr,
        .forceType = idr ? kPictureIdr : 0,
        .sourceIndex = frame.sourceIndex,
        .codeOption = kCodeAutomaticHeaders,
        .reencodeQpStep = channel.reencodeQpStep,
        .map = PrepareQpMap(channel, position),
        .userData = Attach(common.userData, common.userDataBytes),
        .sei = Attach(common.sei, common.sei.size),
        .userTag = frame.userTag,
        .stillPercent = channel.motionCountdown != 0 ? channel.stillPercent : kNoMotionFigure,
        .sizeHint = SizeHint(frame.sizeHint),
        .ringAddress = frame.ringAddress,
        .ringHeight = frame.ringHeight,
    };
    MarkLongTermUse(channel, position, channel.picture);
    if (common.sei.size != 0) {
        VEN_DEBUG(kLog, "%s:%d addr=0x%llx data=0x%x.", __func__, __LINE__, u64{Raw(common.sei.phys_addr)},
                  common.sei.size);
    }
}

u32 QueuedCommands(EncChannel& channel) {
    QueueStatus queue{};
    VPU_EncGiveCommand(channel.pHandle, ENC_GET_QUEUE_STATUS, &queue);
    return queue.instanceCommands;
}

s32 AwaitQueueRoom(EncChannel& channel) {
    const auto pause = [] {
        VEN_WARN(kLog, "[%s %d] COMMAND_QUEUE FULL", __func__, __LINE__);
        CamOsUsSleep(kQueuePollUs);
    };
    if (Retry(
            kQueuePolls, [&] { return QueuedCommands(channel) != kQueueDepth; }, pause)) {
        return VEMO_CODEC_OK;
    }
    VEN_ERROR(kLog, "[%s %d] retry timeout, nRetryCount=%d, id=%d", __func__, __LINE__, kQueuePolls, channel.u8CtxId);
    return VEMO_CODEC_ERR_BUSY;
}

s32 SendChanges(EncChannel& channel) {
    const u32 changes = channel.config->changeMask;
    if (changes == 0) {
        return VEMO_CODEC_OK;
    }
    const RetCode result = VPU_EncGiveCommand(channel.pHandle, ENC_SET_PARA_CHANGE, channel.config.Get());
    if (result == RETCODE_SUCCESS) {
        channel.config->changeMask &= ~changes;
        VEN_INFO(kLog, "[%s %d] ENC_SET_PARA_CHANGE queue successL", __func__, __LINE__);
    } else if (result == RETCODE_QUEUEING_FAILURE) {
        VEN_WARN(kLog, "[%s %d] ENC_SET_PARA_CHANGE Queue Full", __func__, __LINE__);
    } else {
        VEN_ERROR(kLog, "[%s %d] VPU_EncGiveCommand[ENC_SET_PARA_CHANGE] failed Error code is 0x%x", __func__, __LINE__,
                  result);
        ChekcAndPrintDebugInfo(*channel.pHandle, result);
        return VEMO_CODEC_ERR_ENGINE;
    }
    return VEMO_CODEC_OK;
}

// The status is set first, because the interrupt may come before the command returns.
s32 StartPicture(EncChannel& channel) {
    const FrameStatus before = channel.eStatus.Exchange(FrameStatus::Busy);
    const RetCode result = VPU_EncStartOneFrame(channel.pHandle, &channel.picture);
    if (result == RETCODE_SUCCESS) {
        return VEMO_CODEC_OK;
    }
    channel.eStatus.CompareExchange(FrameStatus::Busy, before);
    if (result != RETCODE_QUEUEING_FAILURE) {
        VEN_ERROR(kLog, "[%s %d] VPU_EncStartOneFrame failed Error code is 0x%x", __func__, __LINE__, result);
        return VEMO_CODEC_ERR_ENGINE;
    }
    if (const u32 queued = QueuedCommands(channel); queued == 0) {
        VEN_ERROR(kLog, "[%s %d] The queue[%d] is empty but it can't add a command", __func__, __LINE__, queued);
    }
    return VEMO_CODEC_ERR_BUSY;
}

// What holds for one picture only is used up once that picture has really been started.
void ConsumeRequests(EncChannel& channel, VencInputFrame& frame) {
    if (std::exchange(frame.forceIdr, 0) != 0) {
        VEN_INFO(kLog, "FLAGS_IDR set for ctx 0x%x. codec is 0x%x", channel.u8CtxId,
                 Raw(channel.config->bitstreamFormat));
        channel.RestartGop();
    }
    ++channel.gopPosition;
    channel.motionCountdown -= channel.motionCountdown != 0 ? 1 : 0;
    channel.reencodeQpStep = 0;
    channel.common.userDataSent = channel.common.pendingUserData != 0;
}

void ReportNotEncoded(VencOutputFrame& output) {
    output.flags = VEMO_VENC_FLAG_NOT_ENCODED;
    output.size = 0;
    output.info = {.referenceType = VEMO_VENC_REF_NOT_ENCODED};
}

s32 ReportFailure(EncChannel& channel, RetCode failure, const VpuEncOutputInfo& result, VencOutputFrame& output) {
    if (failure == RETCODE_REPORT_NOT_READY) {
        VEN_ERROR(kLog, "[%s %d] RETCODE_REPORT_NOT_READY", __func__, __LINE__);
        return VEMO_CODEC_ERR_ENGINE;
    }
    if (failure == RETCODE_VLC_BUF_FULL) {
        VEN_ERROR(kLog, "[%s %d] VLC BUFFER FULL!!! ALLOCATE MORE TASK BUFFER(%d)!!!", __func__, __LINE__, 0);
        return VEMO_CODEC_ERR_ENGINE;
    }
    VEN_ERROR(kLog, "[%s %d] Failed to encode error[%d] = %d, %x. VPU_SW Reset", __func__, __LINE__, channel.u8CtxId,
              failure, result.errorReason);
    if (result.errorReason != kErrorNotEncoded) {
        ChekcAndPrintDebugInfo(*channel.pHandle, failure);
        HandleEncoderError(*channel.pHandle, kEncResultWord, result);
        return VEMO_CODEC_ERR_ENGINE;
    }
    ReportNotEncoded(output);
    channel.errorOwner = Side::None;
    channel.eStatus.Store(FrameStatus::Idle);
    return VEMO_CODEC_OK;
}

u32 FlagsOf(const VpuEncOutputInfo& result) {
    if (result.droppedPictures != 0) {
        VEN_WARN(kLog, "venc drop  frame %d", result.droppedPictures);
    }
    const u32 warning = result.warnInfo;
    if ((warning & kWarnRingOverflow) != 0 || (warning != 0 && warning <= kLastRingWarning)) {
        VEN_ERROR(kLog, "input ring overflow. warn info %x!!!", warning);
        return VEMO_VENC_FLAG_RING_OVERFLOW;
    }
    if (warning == kWarnNoSource) {
        VEN_WARN(kLog, "vpe may not start but venc start");
    }
    return 0;
}

void ReportPicture(EncChannel& channel, const VpuEncOutputInfo& result, VencOutputFrame& output) {
    output.flags = FlagsOf(result);
    if (std::exchange(channel.errorOwner, Side::None) != Side::None) {
        ReportNotEncoded(output);
        return;
    }
    output.address = Raw(result.rdPtr);
    output.size = result.bitstreamSize;
    output.info = {.firmwareReport = result.firmwareReport,
                   .intraBlocks = result.intraBlocks,
                   .predictedBlocks = result.interBlocks + result.skippedBlocks,
                   .skippedBlocks = result.skippedBlocks,
                   .interBlocks = result.interBlocks,
                   .referenceType = VencRefTypeOfPicture(channel, result.pictureType),
                   .sourceIndex = result.sourceIndex,
                   .qp = static_cast<u8>(result.averageQp)};
}

void Account(EncChannel& channel, const VpuEncOutputInfo& result, const VencOutputFrame& output, u64 entryNs) {
    EncCounts& counts = channel.counts;
    const bool intra = output.info.referenceType == VEMO_VENC_REF_IDR;
    const u32 bytes = output.size + std::exchange(counts.spilledBytes, 0);
    if (intra) {
        counts.lastGopBytes = std::exchange(counts.gopBytes, 0);
    }
    counts.gopBytes += bytes;
    ++counts.pictures;
    channel.last = {result.pictureType, bytes, output.info.qp};

    CodecDevice& device = *channel.pDevHandle;
    const FirmwareTimes times = FirmwareTimesOf(result.cycles.stamps, channel.cycleUnit, CoreClockHz(device));
    channel.statistics.PictureDone({entryNs, intra, bytes, result.droppedPictures, times}, device.timing);
    VEN_INFO(kLog,
             "RefType%d, SeekTime %u.%03u, EncodingTime %u.%03u, PackagingTime %u.%03u, TotalTime %u.%03u, "
             "EncodeStartToPackagingStartTime %u.%03u",
             output.info.referenceType, FIRMWARE_TIMES_IN_MS(times));
    VEN_INFO(kLog, "%5d     %5d %5d    %08x  %08x %8x     %2d     %2d %04x    %d  %8d %8d", result.pictureNumber,
             result.pictureType, result.reconFrameIndex, Raw(result.rdPtr), Raw(result.wrPtr), result.bitstreamSize,
             result.sourceIndex, result.averageQp, result.warnInfo, channel.u8CtxId, result.cycles.picture,
             result.cycles.firstStage);
}

}  // namespace

s32 VEMO_VENC_Wrapper_EncodeOneFrame(VencInstance* channel, VencInputFrame* frame) {
    VEN_DEBUG(kLog, "[in %s %d] hInst:%p    pCtx->pHandle:%p    encParam:%p", __func__, __LINE__, channel,
              channel != nullptr ? channel->pHandle : nullptr, frame);
    if (!HasHandle(kLog, channel, __func__) || frame == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (const s32 refused = CheckStreaming(*channel)) {
        return refused;
    }
    DeviceTiming& timing = channel->pDevHandle->timing;
    ++channel->counts.fireCalls;
    timing.PictureStarts();
    if (const s32 refused = _UpdateVencDynamicSramInfo(*channel, frame->sram)) {
        VEN_ERROR(kLog, "_UpdateVencDynamicSramInfo return error=%d", refused);
        return refused;
    }
    ++channel->counts.fireChecked;

    DescribePicture(*channel, *frame);
    for (const auto stage : {AwaitQueueRoom, SendChanges, StartPicture}) {
        if (const s32 failed = stage(*channel)) {
            return failed;
        }
    }
    ++channel->counts.fired;
    ConsumeRequests(*channel, *frame);
    channel->statistics.PictureStarted(timing);
    ++channel->counts.fireReturns;
    return VEMO_CODEC_OK;
}

s32 VEMO_VENC_Wrapper_EncodeFrameDone(VencInstance* channel, VencOutputFrame* output) {
    const u64 entryNs = NowNs();
    if (!HasHandle(kLog, channel, __func__) || !HasPlatform(kLog, *channel, __func__) || output == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (const s32 refused = CheckStreaming(*channel)) {
        return refused;
    }
    ++channel->counts.doneCalls;
    PointerSelect select = PointerSelect::Result;
    VPU_EncGiveCommand(channel->pHandle, ENC_SELECT_POINTERS, &select);

    VpuEncOutputInfo result{};
    ++channel->counts.resultRequests;
    if (const RetCode failure = VPU_EncGetOutputInfo(channel->pHandle, &result)) {
        return ReportFailure(*channel, failure, result, *output);
    }
    ++channel->counts.resultsRead;
    // User data that came while the picture was running waits for the next one.
    if (std::exchange(channel->common.userDataSent, false)) {
        channel->common.userDataBytes = 0;
        channel->common.pendingUserData = 0;
    }
    ReportPicture(*channel, result, *output);
    channel->eStatus.Store(FrameStatus::Idle);
    Account(*channel, result, *output, entryNs);
    return VEMO_CODEC_OK;
}

s32 VEMO_VENC_Wrapper_GetEngStatus(VencDevice* device, CodecIrqStatus* status) {
    if (device == nullptr) {
        VEN_WARN(kLog, "In %s:%d parameter pDev is null! pDev=%p", __func__, __LINE__, device);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (status == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    ChannelAccess access;
    if (const CodecDevice* owner = codec_irq_handler(*status); owner != device) {
        VEN_WARN(kLog, "In %s:%d parameter pDev=%p mismatch with vemo dev=%p", __func__, __LINE__, device, owner);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    return VEMO_CODEC_OK;
}

s32 VEMO_VENC_Wrapper_EncodeAddOutBuff(VencDevice* device, const VencOutBuffer* buffer) {
    if (device == nullptr || buffer == nullptr) {
        VEN_ERROR(kLog, "[%s %d] ERR dev", __func__, __LINE__);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    ChannelAccess access;
    for (const Atomic<CodecChannel*>& slot : device->channels) {
        auto* channel = static_cast<EncChannel*>(slot.Load());
        const FrameStatus waiting = channel != nullptr ? channel->eStatus.Load() : FrameStatus::Idle;
        if ((waiting != FrameStatus::Bitstream && waiting != FrameStatus::LowLatency) ||
            !channel->eStatus.CompareExchange(waiting, FrameStatus::Busy)) {
            continue;
        }
        // Stored first: this buffer too may run full before the command returns.
        VpuEncParam& picture = channel->picture;
        const BusAddr oldAddress = std::exchange(picture.bitstreamBuffer, BusAddr{buffer->address});
        const u32 oldSize = std::exchange(picture.bitstreamBufferSize, buffer->size);
        if (VPU_EncUpdateNewBitstreamBuffer(channel->pHandle, BusAddr{buffer->address}, buffer->size) ==
            RETCODE_SUCCESS) {
            return VEMO_CODEC_OK;
        }
        VEN_ERROR(kLog, "[%s %d] update bitstream buffer fail", __func__, __LINE__);
        picture.bitstreamBuffer = oldAddress;
        picture.bitstreamBufferSize = oldSize;
        channel->eStatus.CompareExchange(FrameStatus::Busy, waiting);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VEN_ERROR(kLog, "[%s %d] no chn buf full", __func__, __LINE__);
    return VEMO_CODEC_ERR_NOT_PERMITTED;
}

// The module owns the interrupt line, so there is nothing left for the caller's handler to do.
s32 VEMO_VENC_Wrapper_IsrProc() {
    return VEMO_CODEC_OK;
}

s32 VEMO_VENC_Wrapper_EncodeCancel(VencInstance* channel) {
    if (!HasHandle(kLog, channel, __func__)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    ++channel->counts.cancels;
    return VEMO_CODEC_OK;
}

s32 VEMO_VENC_Wrapper_CheckInstanceStatus(VencInstance* channel, u32* status) {
    if (!HasHandle(kLog, channel, __func__) || status == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    switch (channel->eStatus.Load()) {
    case FrameStatus::Busy:
    case FrameStatus::Bitstream:
        *status = VEMO_VENC_STATUS_BUSY;
        break;
    case FrameStatus::Done:
        *status = VEMO_VENC_STATUS_DONE;
        break;
    case FrameStatus::Error:
        *status = VEMO_VENC_STATUS_ERROR;
        break;
    default:
        *status = VEMO_VENC_STATUS_IDLE;
    }
    return VEMO_CODEC_OK;
}

s32 VEMO_VENC_Wrapper_QueryBufSize(VencInstance* channel, VencInternalBuffers* buffers) {
    if (channel == nullptr || buffers == nullptr) {
        VEN_ERROR(kLog, "[%s %d] ERR ctx", __func__, __LINE__);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    buffers->workSize = 0;
    buffers->referenceCount = 0;
    buffers->referenceSize = 0;
    buffers->extra.size = 0;
    return VEMO_CODEC_OK;
}

}  // namespace vemo::vcodec
