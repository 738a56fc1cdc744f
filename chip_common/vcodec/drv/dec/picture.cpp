// The road of one picture through a decoder channel.
#include "base/math.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/drv/dec/vlc_pool.h"
#include "vcodec/hal/dma_memory.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

s32 CheckReady(const DecChannel& channel, const char* function) {
    if (channel.state <= DecState::Created) {
        VEN_ERROR(kLog, "[%s %d] Please call STREAM_ON first!!! (state=%d).", function, __LINE__, Raw(channel.state));
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    if (channel.HasDisplayPool() && channel.streamEndSeen) {
        VEN_ERROR(kLog, "In %s decode one frame is not support after stream end! err = %x", function,
                  VEMO_CODEC_ERR_NOT_SUPPORT);
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    if (const FrameStatus status = channel.eStatus.Load();
        status != FrameStatus::Idle && status != FrameStatus::SequenceReady) {
        VEN_ERROR(kLog, "[%s %d] eStatus[%d]: decoding is running.", function, __LINE__, Raw(status));
        return VEMO_CODEC_ERR_BUSY;
    }
    return VEMO_CODEC_OK;
}

s32 _UpdateVdecDynamicSramInfo(DecChannel& channel, const CodecSramArea& sram) {
    if (sram.eImiMode != VEMO_CODEC_IMI_PER_PICTURE) {
        VEN_ERROR(kLog, "%s:%d not support eImiMode=%d.", __func__, __LINE__, sram.eImiMode);
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    if (sram.area.size < Device().decoderSramSize) {
        VEN_ERROR(kLog, "%s:%d error sram addr=0x%llx, size=0x%x max size=0x%x,0x%x.", __func__, __LINE__,
                  sram.area.address, sram.area.size, Device().decoderSramSize,
                  _CalculateMaxVdecSramSize(channel.sequence.size.width));
        return VEMO_CODEC_ERR_BAD_BUFFER;
    }
    UseAllSram(channel);
    channel.Info().sram = {true, LowAddress(sram.area.address), sram.area.size};
    return VEMO_CODEC_OK;
}

s32 DescribePicture(DecChannel& channel, const VdecPictureParam& request) {
    VpuDecParam& picture = channel.picture;
    picture.skipMode = request.skipMode <= VEMO_VDEC_SKIP_NON_REFERENCE ? SkipMode{request.skipMode} : SkipMode::None;
    picture.repeat = request.repeat != 0;
    if (picture.repeat && channel.Open().skipNonReferenceWrites != 0) {
        VEN_WARN(kLog, "repeat frame should close none reference writing fbc");
    }
    if (picture.repeat && channel.Open().bitstreamMode != BitstreamMode::PictureEnd) {
        VEN_ERROR(kLog, "only pic end mode support repeat frame decoding");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    picture.pictureStart = true;
    ++channel.counts.fireChecked;
    return channel.HasDisplayPool() ? VEMO_CODEC_OK : CheckDecOutputParam(channel, request);
}

s32 StartPicture(DecChannel& channel) {
    VlcBuffer* vlc = TakeVlcBuffer(channel);
    if (vlc == nullptr) {
        return VEMO_CODEC_ERR_BUSY;
    }
    channel.picture.vlcAddress = vlc->memory.phys_addr;
    channel.picture.vlcSize = vlc->memory.size;

    // The status is set first, because the interrupt may come before the command returns.
    const FrameStatus before = channel.eStatus.Exchange(FrameStatus::Busy);
    ++channel.counts.fireAttempts;
    if (const RetCode result = VPU_DecStartOneFrame(channel.pHandle, channel.picture)) {
        FreeVlcBuffer(vlc);
        VEN_ERROR(kLog, "Chn %d start one frame failed, result: 0x%08x.", channel.u8CtxId, result);
        channel.eStatus.Store(before);
        return VEMO_CODEC_ERR_BUSY;
    }
    MarkVlcBufferInUse(*vlc);
    ++channel.counts.fired;
    channel.statistics.PictureStarted(channel.pDevHandle->timing);
    return VEMO_CODEC_OK;
}

// A picture that announces a new sequence is not over, and keeps its buffer.
void SettleVlcBuffer(DecChannel& channel, const VpuDecOutputInfo& output) {
    if (output.sequenceChanged == 0 && !channel.streamEndSeen) {
        FreeVlcBuffer(FindVlcBuffer(output.vlcAddress, channel.u8CtxId));
        VEN_INFO(kLog, "THE VLC BUFFER MARKED AS FREE %p", AsPointer(output.vlcAddress));
    } else {
        VEN_INFO(kLog, "chn=%d Seq change flag = %d, end of decode flag = %d, no need to free vlc buffer",
                 channel.u8CtxId, output.sequenceChanged, channel.streamEndSeen);
    }
    channel.streamEndSeen |= channel.HasDisplayPool() && channel.Info().streamEnded;
}

void ReportOutcome(DecChannel& channel, const VpuDecOutputInfo& output, VdecFrameDoneInfo& info) {
    if (output.decodingSuccess) {
        info.result = _WarnDrv2Api(output.warnInfo, channel.Open().bitstreamFormat);
        if (info.result != 0) {
            ++channel.counts.warnings;
            VEN_WARN(kLog, "decode warnning 0x%x eStatus 0x%x", output.warnInfo, info.result);
        }
        ++channel.counts.decoded;
    } else if (output.errorReason != 0) {
        info.result = _ErrorWarnDrv2Api(output.errorReason);
        if (info.result != VEMO_VDEC_ERROR_NO_PICTURE_DATA) {
            ++channel.counts.errors;
            VEN_ERROR(kLog, "chn=%d decode error 0x%x eStatus 0x%x", channel.u8CtxId, output.errorReason, info.result);
        }
    }
}

void ReportPicture(const DecChannel& channel, const VpuDecOutputInfo& output, VdecFrameDoneInfo& info) {
    const PictureSize shown =
        channel.picture.HasCrop() ? channel.picture.CropSize() : PictureSize{output.dispPicWidth, output.dispPicHeight};
    info.sequenceChanged = output.sequenceChanged;
    info.decodedRect = RectOf(output.decodedCrop);
    info.displayRect = RectOf(output.displayCrop);
    info.decodedWidth = output.decPicWidth;
    info.decodedHeight = output.decPicHeight;
    info.outputWidth = shown.width;
    info.outputHeight = shown.height;
    info.readPointer = Raw(output.rdPtr);
    info.writePointer = Raw(output.wrPtr);
    info.luma.address = Raw(output.dispFrame.bufY);
    info.cb.address = Raw(output.dispFrame.bufCb);
    info.cr.address = Raw(output.dispFrame.bufCr);
    info.nalUnitType = output.nalUnitType;
    info.reportFlags = static_cast<u8>(output.reportFlags);
    info.reportHigh = output.reportHigh;
    info.reportLow = output.reportLow;
    info.report = output.report;
    info.decodedIndex = output.indexFrameDecoded;
    info.displayIndex = output.indexFrameDisplay;
}

void Account(DecChannel& channel, const VpuDecOutputInfo& output, u64 entryNs) {
    CodecDevice& device = *channel.pDevHandle;
    ++channel.counts.finished;
    channel.lastPictureType = output.pictureType;
    const FirmwareTimes times = FirmwareTimesOf(output.cycles.stamps, channel.cycleUnit, CoreClockHz(device));
    VEN_INFO(kLog,
             "PicType%d, SeekTime %u.%03u, ParsingTime %u.%03u, DecodingTime %u.%03u, TotalTime %u.%03u, "
             "ParseStartToDecStartTime %u.%03u",
             Raw(output.pictureType), FIRMWARE_TIMES_IN_MS(times));
    channel.statistics.PictureDone({entryNs, output.pictureType == DecPictureType::I, 0, 0, times}, device.timing);
}

// The old buffer is freed only once the firmware has the new one, so a failure can be tried again.
s32 GrowVlcBuffer(DecChannel& channel, VlcBuffer& entry, u32 size) {
    VpuBuffer spare{};
    if (!ReallocVlcBuffer(entry, size, spare)) {
        return VEMO_CODEC_ERR_BUSY;
    }
    VlcInfo vlc{entry.memory.phys_addr, size};
    const FrameStatus before = channel.eStatus.Exchange(FrameStatus::Busy);
    const RetCode result = VPU_GiveCmdDec(channel.pHandle, DEC_UPDATE_VLC_INFO, &vlc);
    if (result == RETCODE_SUCCESS) {
        VEN_INFO(kLog, "<%s> (%p, 0x%x)", __func__, AsPointer(vlc.address), vlc.size);
    } else {
        VEN_ERROR(kLog, "<%s> Failed to DEC_UPDATE_VLC_INFO(err:%d)", __func__, result);
        ExchangeVlcMemory(entry, spare);
        channel.eStatus.Store(before);
    }
    codec3_free_dma_memory(nullptr, kCore, spare, CodecType::Decoder);
    return result == RETCODE_SUCCESS ? VEMO_CODEC_OK : VEMO_CODEC_ERR_BUSY;
}

}  // namespace

void UseAllSram(DecChannel& channel) {
    SecAxiUse use{.useSclEnable = 1, .useBitEnable = 1, .useIpEnable = 1, .useLfRowEnable = 1};
    VPU_GiveCmdDec(channel.pHandle, SET_SRAM_USE, &use);
}

}  // namespace vemo::vcodec

using namespace vemo;
using namespace vemo::vcodec;

s32 VEMO_VDEC_DecodeOneFrame(VdecInstance* channel, const VdecPictureParam* decParam) {
    VEN_DEBUG(kLog, "[in %s %d] hInst:%p    pCtx->pHandle:%p    decParam:%p", __func__, __LINE__, channel,
              channel != nullptr ? channel->pHandle : nullptr, decParam);
    if (!HasHandle(kLog, channel, __func__) || decParam == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (const s32 refused = CheckReady(*channel, __func__)) {
        return refused;
    }
    ++channel->counts.fireCalls;
    channel->pDevHandle->timing.PictureStarts();
    if (const s32 refused = _UpdateVdecDynamicSramInfo(*channel, decParam->sram)) {
        VEN_ERROR(kLog, "chn=%d _UpdateVdecDynamicSramInfo return error=%d", channel->u8CtxId, refused);
        return refused;
    }
    if (const s32 refused = DescribePicture(*channel, *decParam)) {
        return refused;
    }
    return StartPicture(*channel);
}

s32 VEMO_VDEC_DecodeFrameDone(VdecInstance* channel, VdecFrameDoneInfo* info) {
    const u64 entryNs = NowNs();
    VEN_DEBUG(kLog, "[%s %d]", __func__, __LINE__);
    if (!HasHandle(kLog, channel, __func__) || !HasPlatform(kLog, *channel, __func__) || info == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state <= DecState::Created) {
        VEN_ERROR(kLog, "Please call STREAM_ON first!!! (state=%d).", Raw(channel->state));
        return VEMO_CODEC_ERR_CALL_ORDER;
    }
    ++channel->counts.doneCalls;
    VpuDecOutputInfo output{};
    const RetCode result = VPU_DecGetOutputInfo(channel->pHandle, &output);
    ++channel->counts.resultsRead;
    if (result != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "Chn %d VPU_DecGetOutputInfo failed, result: 0x%08x.", channel->u8CtxId, result);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    SettleVlcBuffer(*channel, output);
    ReportOutcome(*channel, output, *info);
    ReportPicture(*channel, output, *info);
    if (output.sequenceChanged != 0 && channel->state != DecState::Stopped) {
        channel->state = DecState::SequenceChanged;
    }
    channel->eStatus.Store(FrameStatus::Idle);
    Account(*channel, output, entryNs);
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_AddVlcBuffer(VdecInstance* channel) {
    if (channel == nullptr) {
        VEN_ERROR(kLog, "In %s parameter pCtx is null! pCtx=%p", __func__, channel);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (const FrameStatus status = channel->eStatus.Load(); status != FrameStatus::VlcFull) {
        VEN_ERROR(kLog, "inst[%d] going wrong AddVlcBuffer at status:%x !", channel->u8CtxId, Raw(status));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VlcInfo request{};
    if (const RetCode result = VPU_GiveCmdDec(channel->pHandle, DEC_GET_VLC_INFO, &request)) {
        VEN_ERROR(kLog, "<%s> Failed to DEC_GET_VLC_INFO(err:%d)", __func__, result);
        return VEMO_CODEC_ERR_BUSY;
    }
    VEN_INFO(kLog, "<%s> VLC BUFFER : <%p, 0x%x>", __func__, AsPointer(request.address), request.size);
    VlcBuffer* entry = FindVlcBuffer(request.address, channel->u8CtxId);
    return entry != nullptr ? GrowVlcBuffer(*channel, *entry, request.size) : VEMO_CODEC_ERR_ILLEGAL_PARAM;
}
