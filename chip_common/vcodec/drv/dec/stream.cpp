// Stream on and stream off of a decoder channel, and its bitstream buffer in between.
#include "base/byte_reader.h"
#include "base/log.h"
#include "base/math.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/drv/dec/vlc_pool.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/miu_protect.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kDecoderLog;

constexpr u32 kSharedPageOffset = 0x30000;
constexpr u32 kWorkBytes = kSharedPageOffset + kPageBytes;

constexpr u32 kFlushTries = 10'001;
constexpr u32 kFlushPauseUs = 1000;
constexpr s32 kInterruptWaitMs = 1;

bool VEMO_VDEC_AllocWorkBuf(DecChannel& channel) {
    const VcodecAttr& attributes = *GetVemoVcodecAttr();
    const BufferName name("vde_work", channel.u8CtxId);
    VpuBuffer& work = channel.Info().vbWork;
    channel.workInProtectedHeap = AllocateProtectedBuffer(&channel, work, kWorkBytes, name, CodecType::Decoder);
    if (channel.workInProtectedHeap) {
        VEN_INFO(kLog, "%s:%d miu protect heap protect_chn=%d addr=0x%x, VA=0x%x,size=0x%x.", __func__, __LINE__,
                 attributes.protectedBuffers, Raw(work.phys_addr), AddressBits(work.virt_addr), work.size);
        return true;
    }
    VEN_INFO(kLog, "%s:%d bMiuProtectHeapValid=%d, protect_chn=%d ,codec heap no mem, use KMA heap.", __func__,
             __LINE__, attributes.bMiuProtectHeapValid, attributes.protectedBuffers);
    if (!AllocateBuffer(&channel, work, kWorkBytes, name, CodecType::Decoder, Mapping::Kernel)) {
        VEN_ERROR(kLog, "alloc %s memory failed", "vde_work");
        return false;
    }
    return true;
}

void VEMO_VDEC_FreeWorkBuf(DecChannel& channel) {
    Guard guard(gtVencProcMutex);
    channel.shared = nullptr;
    const Heap heap = std::exchange(channel.workInProtectedHeap, false) ? Heap::Protected : Heap::Default;
    _codec3_allocate_KMA_free(&channel, channel.Info().vbWork, CodecType::Decoder, heap);
}

void SetShmParam(DecChannel& channel) {
    channel.shared = reinterpret_cast<SharedParameters*>(channel.Info().vbWork.virt_addr + kSharedPageOffset);
    channel.shared->minQpScaling = MinQpScaling(channel.Open().bitstreamFormat);
    CamOsMemFlush(channel.shared, sizeof(SharedParameters));
}

s32 _CtxStreamOn(DecChannel& channel, const VdecStreamOnParam& param) {
    if (channel.state > DecState::Created) {
        VEN_ERROR(kLog, "%s:%d _CtxStreamOn state:%d invalid", __func__, __LINE__, Raw(channel.state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VpuDecOpenParam& open = channel.Open();
    open.bitstreamBuffer = LowAddress(param.bitstream.address);
    open.bitstreamBufferSize = param.bitstream.size;
    open.displayPool = param.displayPool != 0;
    channel.bitstream = param.bitstream;
    channel.frameBufferHint = param.frameBufferHint;

    if (!VEMO_VDEC_AllocWorkBuf(channel)) {
        VEN_ERROR(kLog, "[%s %d] >>>", __func__, __LINE__);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    SetShmParam(channel);
    if (const RetCode result = VPU_DecOpen(*channel.pHandle)) {
        VEN_ERROR(kLog, "VPU_DecOpen failed Error code is 0x%x ", result);
        VEMO_VDEC_FreeWorkBuf(channel);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VPU_DecUpdateBitstreamBuffer(channel.pHandle, kStreamResume);
    if (!channel.HasDisplayPool() && open.wtlEnable != 0) {
        VPU_GiveCmdDec(channel.pHandle, DEC_DISABLE_LOW_DELAY);
    }
    channel.picture = {};
    channel.streamEndSeen = false;
    channel.eStatus.Store(FrameStatus::Idle);
    channel.state = DecState::Streaming;
    return VEMO_CODEC_OK;
}

bool CloseInstance(DecChannel& channel) {
    const auto closed = [&] { return VPU_DecClose(&channel, channel.pHandle) != RETCODE_VPU_STILL_RUNNING; };
    return Retry(kCloseTries, closed, [&] {
        CamOsMsSleep(kClosePauseMs);
        VEN_INFO(kLog, "VPU_DecClose() : CLEAR REMAIN INTERRUPT");
        if (const std::optional<BusAddr> freed = DiscardPicture(channel)) {
            VEN_INFO(kLog, "%s. THE VLC BUFFER MARKED AS FREE %p", "VEMO_VDEC_StreamOff", AsPointer(*freed));
        }
    });
}

s32 CheckBufferInfo(const DecChannel* channel, const VdecBsBufferInfo* info, const char* function) {
    if (!IsChannel(channel, function) || info == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (info->address != channel->bitstream.address) {
        VEN_ERROR(kLog, "mismatch BSBufPhyAddr (0x%llx 0x%llx)", channel->bitstream.address, info->address);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    return VEMO_CODEC_OK;
}

// The module's own handler has usually taken the interrupt, and left its trace in the channel's status.
void CollectDuringFlush(DecChannel& channel) {
    const s32 reasons = VPU_WaitInterruptEx(*channel.pHandle, kInterruptWaitMs);
    if (reasons > 0) {
        VPU_ClearInterruptEx(*channel.pHandle, reasons);
    }
    if (reasons > 0 || channel.eStatus.CompareExchange(FrameStatus::Done, FrameStatus::Idle)) {
        DiscardPicture(channel);
    }
}

void EmptyBitstreamBuffer(DecChannel& channel) {
    BitstreamState state{};
    VPU_DecGetBitstreamBuffer(*channel.pHandle, state);
    VPU_DecSetRdPtr(channel.pHandle, state.write, true);
}

s32 ResultOf(RetCode result, const char* operation) {
    if (result != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "%s failed Error code is 0x%x ", operation, result);
    }
    return result == RETCODE_SUCCESS ? VEMO_CODEC_OK : VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

}  // namespace

std::optional<BusAddr> DiscardPicture(DecChannel& channel) {
    VpuDecOutputInfo output{};
    if (VPU_DecGetOutputInfo(channel.pHandle, &output) != RETCODE_SUCCESS) {
        return std::nullopt;
    }
    FreeVlcBuffer(FindVlcBuffer(output.vlcAddress, channel.u8CtxId));
    return output.vlcAddress;
}

s32 _UpdateEsbuffer(DecChannel& channel, u32 size) {
    BitstreamState state{};
    if (const RetCode result = VPU_DecGetBitstreamBuffer(*channel.pHandle, state)) {
        VEN_ERROR(kLog, "Chn %d get bitstream buffer failed, ret: 0x%08x.", channel.u8CtxId, result);
        return 1;
    }
    const CodecBuffer& buffer = channel.bitstream;
    VEN_DEBUG(kLog, "rdPtr=0x%x wrPtr=0x%x size=0x%x.", Raw(state.read), Raw(state.write), state.bytes);
    VEN_DEBUG(kLog, "[%s %d] pCtx->bitstreamBuffer=0x%x,0x%x u32BitstreamKernelVa=0x%x u32EsSize=0x%x.", __func__,
              __LINE__, Raw(LowAddress(buffer.address)), static_cast<u32>(buffer.address >> 32),
              AddressBits(buffer.kernelAddress), size);
    ByteReader reader(buffer.kernelAddress, buffer.size);
    if (std::array<u8, 5> head; reader.Seek(state.write - LowAddress(buffer.address)) && reader.Read(head)) {
        VEN_DEBUG(kLog, "u8CtxId %d, InputSize: %#X, Nalu Header: %#04x %#04x %#04x %#04x %#04x.", channel.u8CtxId,
                  size, head[0], head[1], head[2], head[3], head[4]);
    }
    if (size > state.bytes) {
        VEN_ERROR(kLog, "%s:%d u32EsSize(0x%x) is bigger than room size(0x%x).", __func__, __LINE__, size, state.bytes);
        return 1;
    }
    if (const RetCode result = VPU_DecUpdateBitstreamBuffer(channel.pHandle, static_cast<s32>(size))) {
        VEN_ERROR(kLog, "Chn %d update bitstream buffer failed, ret: 0x%08x.", channel.u8CtxId, result);
        return 1;
    }
    return 0;
}

}  // namespace vemo::vcodec

using namespace vemo;
using namespace vemo::vcodec;

s32 VEMO_VDEC_StreamOn(VdecInstance* channel, const VdecStreamOnParam* param) {
    if (!IsChannel(channel, __func__) || param == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return HeaderMatches(kLog, param->header, sizeof *param, 1) ? _CtxStreamOn(*channel, *param)
                                                                : VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

s32 VEMO_VDEC_StreamOff(VdecInstance* channel) {
    VEN_DEBUG(kLog, "[%s %d] >>>", __func__, __LINE__);
    if (channel == nullptr) {
        VEN_ERROR(kLog, "[%s %d] pCtx == %p.", __func__, __LINE__, channel);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    const bool hasFrames = channel->state == DecState::Decoding || channel->state == DecState::SequenceChanged;
    if (!hasFrames && channel->state != DecState::Streaming) {
        VEN_ERROR(kLog, "%s:%d _CtxStreamOff u8CtxId=%d state:%d invalid", __func__, __LINE__, channel->u8CtxId,
                  Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VPU_DecUpdateBitstreamBuffer(channel->pHandle, kStreamEnd);
    if (!CloseInstance(*channel)) {
        VEN_ERROR(kLog, "%s:%d u8CtxId=%d is still running, its buffers are kept", __func__, __LINE__,
                  channel->u8CtxId);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    ReleaseChnVlcBuffer(channel->u8CtxId);
    VEMO_VDEC_FreeWorkBuf(*channel);
    FreeDecMvFbcBuffers(*channel);
    channel->state = hasFrames ? DecState::Stopped : DecState::Created;
    channel->eStatus.Store(FrameStatus::Idle);
    channel->headerIssued = false;
    return VEMO_CODEC_OK;
}

s32 VEMO_VDEC_GetBSBuffer(VdecInstance* channel, VdecBsBufferInfo* info) {
    if (const s32 refused = CheckBufferInfo(channel, info, __func__)) {
        return refused;
    }
    BitstreamState state{};
    const RetCode result = VPU_DecGetBitstreamBuffer(*channel->pHandle, state);
    info->readPointer = Raw(state.read);
    info->writePointer = Raw(state.write);
    info->room = state.bytes;
    return ResultOf(result, "VPU_DecGetBitstreamBuffer");
}

s32 VEMO_VDEC_UpdateBSBuffer(VdecInstance* channel, s32 size) {
    if (!IsChannel(channel, __func__)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->HasDisplayPool() && channel->Info().streamEnded) {
        VEN_ERROR(kLog, "In %s update BS buffer is not support after sending stream end! err = %x", __func__,
                  VEMO_CODEC_ERR_NOT_SUPPORT);
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    return ResultOf(VPU_DecUpdateBitstreamBuffer(channel->pHandle, size), "VPU_DecUpdateBitstreamBuffer");
}

s32 VEMO_VDEC_SetBSRdPtr(VdecInstance* channel, u32 u32BSRdPtr, u32 bUpdateWrPtr) {
    VEN_PRINT(kLog, kLogDebug, "[ven-d]", "%s:%d u32BSRdPtr=0x%x bUpdateWrPtr=0x%x", __func__, __LINE__, u32BSRdPtr,
              bUpdateWrPtr);
    if (!IsChannel(channel, __func__)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return ResultOf(VPU_DecSetRdPtr(channel->pHandle, BusAddr{u32BSRdPtr}, bUpdateWrPtr == 1), "VPU_DecSetRdPtr");
}

s32 VEMO_VDEC_FlushBSBuffer(VdecInstance* channel, VdecBsBufferInfo* info) {
    if (const s32 refused = CheckBufferInfo(channel, info, __func__)) {
        return refused;
    }
    VEN_INFO(kLog, "flush bitstream buffer");
    VPU_DecUpdateBitstreamBuffer(channel->pHandle, kStreamDrain);

    RetCode result = RETCODE_FAILURE;
    const auto answered = [&] {
        return (result = VPU_DecFrameBufferFlush(channel->pHandle)) != RETCODE_VPU_STILL_RUNNING;
    };
    const auto help = [&] {
        CollectDuringFlush(*channel);
        CamOsUsSleep(kFlushPauseUs);
        EmptyBitstreamBuffer(*channel);
    };
    if (!Retry(kFlushTries, answered, help)) {
        VEN_ERROR(kLog, "NO RESPONSE FROM VPU_DecFrameBufferFlush()");
        return VEMO_CODEC_ERR_NOT_PERMITTED;
    }
    if (result == RETCODE_SUCCESS) {
        ReleaseChnVlcBuffer(channel->u8CtxId);
        channel->eStatus.Store(FrameStatus::Idle);
    }
    return ResultOf(result, "VPU_DecFrameBufferFlush");
}

s32 VEMO_VDEC_ClearDispFlag(VdecInstance* channel, s32 displayIndex) {
    if (!IsChannel(channel, __func__)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return ResultOf(VPU_DecClrDispFlag(channel->pHandle, displayIndex), "VPU_DecClrDispFlag");
}
