// Stream on and stream off: the firmware's instance of an encoder channel, and the buffers it works in.
#include "base/log.h"
#include "base/math.h"
#include "vcodec/drv/enc/parameters.h"
#include "vcodec/fixed_math.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/geometry.h"
#include "vcodec/hal/miu_protect.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

constexpr u32 kSharedPageOffset = 0x20000;
constexpr u32 kWorkBytes = kSharedPageOffset + kPageBytes;
constexpr u32 kQueuedTasks = 3;
constexpr u32 kInplaceLines = 256;
constexpr s32 kMaxBitrateTolerance = 15;

constexpr u32 kIssueTries = 100;
constexpr u32 kSequencePolls = 30;
constexpr u32 kSequencePollUs = 3000;

s32 Allocate(EncChannel& channel, VpuBuffer& buffer, const char* kind, u32 bytes, Mapping mapping = Mapping::None) {
    if (AllocateBuffer(&channel, buffer, bytes, BufferName(kind, channel.u8CtxId), CodecType::Encoder, mapping)) {
        return VEMO_CODEC_OK;
    }
    VEN_ERROR(kLog, "alloc %s memory failed", kind);
    return VEMO_CODEC_ERR_NO_MEMORY;
}

s32 AllocateWorkBuffer(EncChannel& channel) {
    const VcodecAttr& attributes = *GetVemoVcodecAttr();
    VpuBuffer& area = channel.protectedArea;
    if (AllocateProtectedBuffer(&channel, area, kProtectedChannelBytes,
                                BufferName("ven_work", "ven_task", channel.u8CtxId), CodecType::Encoder)) {
        channel.Info().vbWork = area.Slice(0, kWorkBytes);
        VEN_INFO(kLog, "%s:%d protect_chn=%d addr=%x, VA=0x%x,size=0x%x.", __func__, __LINE__,
                 attributes.protectedBuffers, Raw(area.phys_addr), AddressBits(area.virt_addr), area.size);
        return VEMO_CODEC_OK;
    }
    VEN_INFO(kLog, "%s:%d bMiuProtectHeapValid=%d protect_chn=%d, codec heap no mem, use kma heap.", __func__, __LINE__,
             attributes.bMiuProtectHeapValid, attributes.protectedBuffers);
    return Allocate(channel, channel.Info().vbWork, "ven_work", kWorkBytes, Mapping::Kernel);
}

s32 SetShmParam(EncChannel& channel) {
    channel.shared = reinterpret_cast<SharedParameters*>(channel.Info().vbWork.virt_addr + kSharedPageOffset);
    channel.shared->minQpScaling = MinQpScaling(channel.config->bitstreamFormat);
    channel.shared->sceneRecoverPatch = static_cast<u16>(RC_SCENE_RECOVER_PATCH);
    channel.shared->bitrateTolerance = iClip3(0, kMaxBitrateTolerance, static_cast<s32>(RC_BITRATE_TOLERANCE));
    channel.Flush(channel.shared, sizeof(SharedParameters));
    channel.state = EncState::WorkAllocated;
    return VEMO_CODEC_OK;
}

s32 OpenInstance(EncChannel& channel) {
    if (const RetCode result = VPU_EncOpen(channel.pHandle, channel.config.Get(), channel.sramUse)) {
        VEN_ERROR(kLog, "VPU_EncOpen failed Error code is 0x%x ", result);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VPU_EncGiveCommand(channel.pHandle, SET_SRAM_USE, &channel.sramUse);
    VPU_EncGiveCommand(channel.pHandle, SET_CYCLE_UNIT, &channel.cycleUnit);
    channel.eStatus.Store(FrameStatus::Idle);
    channel.errorOwner = Side::None;
    channel.state = EncState::Opened;
    return VEMO_CODEC_OK;
}

// The firmware raises no interrupt for this, so its result is polled for.
bool SetSequenceInfo(EncChannel& channel, VpuEncSeqInfo& sequence) {
    RetCode result = RETCODE_FAILURE;
    const auto issued = [&] { return (result = VPU_EncIssueSeqInit(channel.pHandle)) != RETCODE_QUEUEING_FAILURE; };
    Retry(kIssueTries, issued, [] { CamOsMsSleep(1); });
    if (result != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "%s:%d Failed to VPU_EncIssueSeqInit() ret(%d)", __func__, __LINE__, result);
        return false;
    }

    const u64 startUs = ToUs(MonotonicTime());
    for (u32 left = kSequencePolls; left != 0; --left) {
        CamOsUsSleep(kSequencePollUs);
        result = VPU_EncCompleteSeqInit(channel.pHandle, &sequence);
        if (result == RETCODE_SUCCESS) {
            VEN_DEBUG(kLog, "Time:%lld cnt:%d", ToUs(MonotonicTime()) - startUs, left);
            return true;
        }
    }
    VEN_ERROR(kLog, "%s:%d FAILED TO ENC_PIC_HDR: ret(%d), SEQERR(%08x)", __func__, __LINE__, result,
              sequence.errorReason);
    return false;
}

s32 OpenSequence(EncChannel& channel) {
    VpuEncSeqInfo sequence{};
    if (!SetSequenceInfo(channel, sequence)) {
        VEN_ERROR(kLog, "SetSequenceInfo failed");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const VpuEncOpenParam& config = *channel.config;
    const u32 needed = sequence.minFrameBufferCount;
    VEN_INFO(kLog, "[ENCODER] Required  reconFbCount=%d, srcFbCount=%d, %dx%d", needed, sequence.minSrcFrameCount,
             config.picWidth, config.picHeight);
    channel.state = EncState::SequenceReady;

    if (needed > kMaxReconBuffers) {
        VEN_ERROR(kLog, "_CtxStreamOn minFrameBufferCount(%d) is over %d.", needed, kMaxReconBuffers);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (needed < (config.inplaceMode != 0 ? 2 : 1)) {
        VEN_ERROR(kLog, "_CtxStreamOn minFrameBufferCount(%d) leaves no buffer.", needed);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    return VEMO_CODEC_OK;
}

// Its width is the stride. In place, the picture moves through a buffer that is taller by the motion range.
PictureSize ReconSize(const VpuEncOpenParam& config) {
    return {AlignUp(config.picWidth, 32),
            AlignUp(config.picHeight + (config.inplaceMode != 0 ? kInplaceLines : 0), 16)};
}

s32 AllocateReconBuffers(EncChannel& channel) {
    const VpuEncOpenParam& config = *channel.config;
    const u32 needed = channel.Info().sequence.minFrameBufferCount;
    const bool inplace = config.inplaceMode != 0;
    if (inplace && config.inplaceMode + 1 < needed) {
        VEN_WARN(kLog, "inplace mode %d is more than 1 smaller than minFrameBufferCount %d", config.inplaceMode,
                 needed);
    }
    const PictureSize size = ReconSize(config);
    const bool oddColumns = AlignUp(config.picWidth, 16) != size.width;
    const u32 bytes =
        AlignUp(size.width * size.height * 3 / 2 + (inplace && oddColumns ? 4 * size.width : 0), kPageBytes);

    for (u32 index = 0; index < needed - (inplace ? 1 : 0); ++index) {
        if (!AllocateBuffer(&channel, channel.reconBuffers[index], bytes, BufferName("ven_rec", channel.u8CtxId, index),
                            CodecType::Encoder)) {
            VEN_ERROR(kLog, "stReconBuf.size: 0x%x.", bytes);
            return VEMO_CODEC_ERR_NO_MEMORY;
        }
    }
    return VEMO_CODEC_OK;
}

s32 AllocateSideBuffers(EncChannel& channel) {
    const VpuEncOpenParam& config = *channel.config;
    EncInfo& info = channel.Info();
    const PictureSize plain = EncHeldSize({config.picWidth, config.picHeight}, {}, 8);
    const PictureSize held = EncHeldSize({config.picWidth, config.picHeight}, info.orientation, 8);
    const struct {
        VpuBuffer& buffer;
        const char* kind;
        u32 bytesPerFrame;
    } sides[] = {
        {info.vbMotionVectors, "ven_mv", EncMotionVectorBytes(config.bitstreamFormat, held)},
        {info.vbLumaTables, "ven_fcty", LumaTableBytes(plain)},
        {info.vbChromaTables, "ven_fctc", ChromaTableBytes(plain)},
        {info.vbSubSampled, "ven_rdo", EncSubSampledBytes(config.bitstreamFormat, held)},
    };
    for (const auto& side : sides) {
        const u32 bytes = AlignUp(side.bytesPerFrame * info.sequence.minFrameBufferCount, kPageBytes) + kPageBytes;
        if (const s32 result = Allocate(channel, side.buffer, side.kind, bytes)) {
            return result;
        }
    }
    return VEMO_CODEC_OK;
}

s32 AllocateTaskBuffer(EncChannel& channel) {
    constexpr u32 kMostBytes = 0x80000000;
    EncInfo& info = channel.Info();
    if (info.sequence.taskUnit == 0 || info.sequence.taskUnit > kMostBytes / kQueuedTasks) {
        VEN_ERROR(kLog, "_CtxStreamOn task unit(0x%x) is invalid.", info.sequence.taskUnit);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const u32 bytes = AlignUp(kQueuedTasks * info.sequence.taskUnit, kPageBytes);
    if (kWorkBytes + bytes <= channel.protectedArea.size) {
        info.vbTask = channel.protectedArea.Slice(kWorkBytes, bytes);
        channel.taskInProtectedArea = true;
        VEN_INFO(kLog, "%s:%d pEncInfo->vbTask addr=%x, VA=0x%x,size=0x%x.", __func__, __LINE__,
                 Raw(info.vbTask.phys_addr), AddressBits(info.vbTask.virt_addr), bytes);
        return VEMO_CODEC_OK;
    }
    if (channel.protectedArea.size != 0) {
        VEN_WARN(kLog,
                 "%s:%d miu protect buffer allocated but is not enough, need modify config of venc3.0 driver!!!!!",
                 __func__, __LINE__);
    }
    return Allocate(channel, info.vbTask, "ven_task", bytes, Mapping::Kernel);
}

// In place there is one buffer fewer than the firmware counts, and the last record stays empty.
s32 RegisterReconBuffers(EncChannel& channel) {
    std::array<VpuFrameBuffer, kMaxReconBuffers> frames{};
    for (u32 index = 0; index < frames.size(); ++index) {
        if (const VpuBuffer& buffer = channel.reconBuffers[index]; buffer.size != 0) {
            frames[index] = {buffer.phys_addr, kNoAddress, kNoAddress};
            frames[index].size = buffer.size;
            frames[index].updateFbInfo = 1;
        }
    }
    const PictureSize size = ReconSize(*channel.config);
    const auto used = std::span(frames).first(channel.Info().sequence.minFrameBufferCount);
    if (const RetCode result =
            VPU_EncRegisterFrameBuffer(channel.pHandle, used, size.width, size.height, MapType::Compressed)) {
        VEN_ERROR(kLog, "%s:%d Failed to VPU_EncRegisterFrameBuffer(%d)", __func__, __LINE__, result);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    channel.state = EncState::Registered;
    return VEMO_CODEC_OK;
}

// The VUI is copied even when it has been before: its timing may have followed a frame rate that was set since.
s32 StartStreaming(EncChannel& channel) {
    allocInstCommonInfo(channel);
    if (channel.config->vuiPresent != 0) {
        channel.config->vuiPresent = copyVuiInfo(channel) == 0;
    }
    RestoreSeiInfo(channel);
    channel.state = EncState::Streaming;
    return VEMO_CODEC_OK;
}

constexpr s32 (*kStreamOnStages[])(EncChannel&) = {
    AllocateWorkBuffer,  SetShmParam,        OpenInstance,         OpenSequence,   AllocateReconBuffers,
    AllocateSideBuffers, AllocateTaskBuffer, RegisterReconBuffers, StartStreaming,
};

bool CloseInstance(EncChannel& channel) {
    const auto closed = [&] { return VPU_EncClose(channel.pHandle) != RETCODE_VPU_STILL_RUNNING; };
    return Retry(kCloseTries, closed, [&] {
        CamOsMsSleep(kClosePauseMs);
        VEN_INFO(kLog, "VPU_EncClose() : CLEAR REMAIN INTERRUPT");
        VpuEncOutputInfo discarded{};
        VPU_EncGetOutputInfo(channel.pHandle, &discarded);
    });
}

void VencResetStreamContext(EncChannel& channel) {
    ForgetRegions(channel.regions);
    channel.common = {};
    channel.config->vuiPresent = 1;
    channel.config->changeMask &= ~kChangeVui;
    channel.RestartGop();
    channel.eStatus.Store(FrameStatus::Idle);
}

s32 StopStream(EncChannel& channel) {
    if (channel.state >= EncState::Opened && !CloseInstance(channel)) {
        VEN_ERROR(kLog, "%s:%d u8CtxId=%d is still running, its buffers are kept", __func__, __LINE__, channel.u8CtxId);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VEMO_VENC_ReleaseMemory(channel);
    VencResetStreamContext(channel);
    channel.state = EncState::Idle;
    return VEMO_CODEC_OK;
}

}  // namespace

void EncChannel::Flush(void* address, u32 size) const {
    if (flushHook != nullptr) {
        flushHook(address, size);
    } else {
        CamOsMemFlush(address, size);
    }
}

void VEMO_VENC_ReleaseMemory(EncChannel& channel) {
    const auto release = [&](VpuBuffer& buffer) {
        codec3_free_dma_memory(&channel, kCore, buffer, CodecType::Encoder);
    };
    EncInfo& info = channel.Info();
    Guard guard(gtVencProcMutex);
    channel.shared = nullptr;
    if (std::exchange(channel.taskInProtectedArea, false)) {
        info.vbTask = {};
    }
    if (channel.protectedArea.size != 0) {
        info.vbWork = {};
        _codec3_allocate_KMA_free(&channel, channel.protectedArea, CodecType::Encoder, Heap::Protected);
    }
    for (VpuBuffer* buffer : {&info.vbWork, &info.vbSubSampled, &info.vbMotionVectors, &info.vbLumaTables,
                              &info.vbChromaTables, &info.vbTask}) {
        release(*buffer);
    }
    std::ranges::for_each(channel.reconBuffers, release);
    if (channel.common.whole.size != 0) {
        VEN_DEBUG(kLog, "[%s %d] free vbVuiBuf", __func__, __LINE__);
        release(channel.common.whole);
    }
}

s32 _CtxStreamOn(EncChannel& channel) {
    if (channel.state != EncState::Idle) {
        VEN_ERROR(kLog, "%s:%d _CtxStreamOn state:%d invalid", __func__, __LINE__, Raw(channel.state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    Clear(channel.Info());
    channel.Info().openParam = channel.config.Get();
    for (const auto stage : kStreamOnStages) {
        if (const s32 result = stage(channel); result != VEMO_CODEC_OK) {
            StopStream(channel);
            return result;
        }
    }
    return VEMO_CODEC_OK;
}

s32 _CtxStreamOff(EncChannel& channel) {
    VEN_DEBUG(kLog, "[%s %d] >>>", __func__, __LINE__);
    if (channel.state <= EncState::Idle) {
        VEN_WARN(kLog, "%s:%d _CtxStreamOff u8CtxId=%d state:%d invalid", __func__, __LINE__, channel.u8CtxId,
                 Raw(channel.state));
        return VEMO_CODEC_OK;
    }
    return StopStream(channel);
}

}  // namespace vemo::vcodec
