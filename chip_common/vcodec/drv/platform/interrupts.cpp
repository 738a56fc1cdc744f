#include "vcodec/drv/platform/interrupts.h"

#include "base/math.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/drv/enc/channel.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/hal/bridge.h"
#include "vcodec/hal/interrupt.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Sys;

// What an interrupt means to the upper layer, and to the channel.
struct Outcome {
    u32 event = VEMO_CODEC_IRQ_NONE;
    std::optional<FrameStatus> status;
    bool notify = true;
};

CodecChannel* FindChannel(u32 instance) {
    for (const CodecDevice* device : BothDevices()) {
        if (CodecChannel* channel = device != nullptr ? device->channels[instance].Load() : nullptr) {
            return channel;
        }
    }
    return nullptr;
}

void WarnOfUnexpectedBufferInterrupt(const CodecChannel& channel, FrameStatus status) {
    VEN_NOTICE(kLog, "inst[%d] going wrong INT_BSBUF_FULL at status:%x !", channel.u8CtxId, Raw(status));
}

BitstreamState DescribeOutput(EncChannel& channel, PointerSelect select, CodecIrqStatus& status) {
    BitstreamState output{};
    VPU_EncGiveCommand(channel.pHandle, ENC_SELECT_POINTERS, &select);
    VPU_BitstreamBufGet(channel.pHandle, output);
    status.bufferAddress = Raw(channel.picture.bitstreamBuffer);
    status.dataAddress = Raw(output.read);
    status.dataSize = output.bytes;
    return output;
}

Outcome OnOutputFull(EncChannel& channel, CodecIrqStatus& status) {
    if (const FrameStatus before = channel.eStatus.Load(); before != FrameStatus::Busy) {
        WarnOfUnexpectedBufferInterrupt(channel, before);
    }
    const u32 bytes = DescribeOutput(channel, PointerSelect::BufferFull, status).bytes;
    channel.counts.spilledBytes += bytes;
    if (bytes != channel.picture.bitstreamBufferSize) {
        VEN_NOTICE(kLog, "inst[%d] picStreamBufferSize:0x%x != BufFullSzie:0x%x", channel.u8CtxId,
                   channel.picture.bitstreamBufferSize, bytes);
    }
    return {VEMO_CODEC_IRQ_BITSTREAM, FrameStatus::Bitstream};
}

Outcome OnLowLatency(EncChannel& channel, CodecIrqStatus& status) {
    const BitstreamState output = DescribeOutput(channel, PointerSelect::LowLatency, status);
    ++channel.counts.lowLatencyPieces;
    VEN_DEBUG(kLog, "INT_ENC_LOW_LATENCY ll=%d, u_firecnt=0x%x, %p, %p, %x, in=0x%x,0x%x",
              channel.counts.lowLatencyPieces, channel.counts.fired, AsPointer(output.read), AsPointer(output.write),
              output.bytes, Raw(channel.picture.bitstreamBuffer), channel.picture.bitstreamBufferSize);
    return {VEMO_CODEC_IRQ_LOW_LATENCY, FrameStatus::LowLatency};
}

Outcome OnEncoderReason(EncChannel& channel, u32 reason, CodecIrqStatus& status) {
    switch (reason) {
    case INT_BSBUF_FULL:
        return OnOutputFull(channel, status);
    case INT_ENC_LOW_LATENCY:
        return OnLowLatency(channel, status);
    case INT_VLC: {
        BitstreamState output{};
        VPU_BitstreamBufGet(channel.pHandle, output);
        status.bufferAddress = Raw(channel.picture.bitstreamBuffer);
        return {VEMO_CODEC_IRQ_ENCODER_VLC};
    }
    case INT_SET_PARAM:
        return {.notify = false};
    default:
        return {};
    }
}

Outcome OnInputEmpty(DecChannel& channel, CodecIrqStatus& status) {
    if (const FrameStatus before = channel.eStatus.Load();
        before != FrameStatus::Busy && before != FrameStatus::Bitstream) {
        WarnOfUnexpectedBufferInterrupt(channel, before);
    }
    BitstreamState input{};
    VPU_DecGetBitstreamBuffer(*channel.pHandle, input);
    status.bufferAddress = Raw(input.read);
    status.dataAddress = channel.bitstream.address;
    return {VEMO_CODEC_IRQ_BITSTREAM, FrameStatus::Bitstream};
}

Outcome OnDecoderReason(DecChannel& channel, u32 reason, CodecIrqStatus& status) {
    switch (reason) {
    case INT_BSBUF_FULL:
        return OnInputEmpty(channel, status);
    case INT_VLC:
        return {VEMO_CODEC_IRQ_DECODER_VLC_FULL, FrameStatus::VlcFull};
    case INT_INIT_SEQ:
        ++channel.interrupts.sequences;
        return {VEMO_CODEC_IRQ_SEQUENCE_READY, FrameStatus::SequenceReady};
    default:
        return {};
    }
}

Outcome OnReason(CodecChannel& channel, u32 reason, CodecIrqStatus& status) {
    CodecDevice& device = *channel.pDevHandle;
    if (reason == INT_PIC_DONE) {
        ++channel.interrupts.pictures;
        device.timing.PictureInterrupts();
        return {VEMO_CODEC_IRQ_PICTURE_DONE, FrameStatus::Done};
    }
    if (reason == INT_INST_ERROR) {
        ++channel.interrupts.errors;
        device.pendingReset = device.side;
        channel.errorOwner = device.side;
        VEN_NOTICE(kLog, "instance %d error", channel.u8CtxId);
        return {VEMO_CODEC_IRQ_INSTANCE_ERROR, FrameStatus::Error};
    }
    return device.side == Side::Encoder ? OnEncoderReason(static_cast<EncChannel&>(channel), reason, status)
                                        : OnDecoderReason(static_cast<DecChannel&>(channel), reason, status);
}

void SendEvent(const CodecDevice* device, u32 irq, CodecEventMsg& message) {
    const CodecEventCallback callback = device != nullptr && device->i_users != 0 ? device->eventCallback : nullptr;
    if (callback != nullptr) {
        callback(static_cast<s32>(irq), &message);
    }
}

// One side is to lead the recovery and the other only to know of it. The encoder is asked first, and its answer
// decides what the decoder is told.
void NegotiateRecovery(const CodecDevice& failed, u32 irq, void* channel) {
    const bool encoderFailed = failed.side == Side::Encoder;
    CodecEventMsg message{encoderFailed ? VEMO_CODEC_EVENT_ERROR_HANDLE : VEMO_CODEC_EVENT_ERROR_NOTICE, channel};
    SendEvent(VEMO_VENC_Get_GDev(), irq, message);

    const bool encoderLeads = message.event == VEMO_CODEC_EVENT_ERROR_HANDLE;
    message = {encoderLeads ? VEMO_CODEC_EVENT_ERROR_NOTICE : VEMO_CODEC_EVENT_ERROR_HANDLE, channel};
    SendEvent(VEMO_VDEC_Get_GDev(), irq, message);
}

s32 codec_isr_process(u32 irq, const VencPlatformCtx* platform) {
    const auto servesPlatform = [&](const CodecDevice* device) {
        return device != nullptr && device->venc_dev == platform;
    };
    if (std::ranges::none_of(BothDevices(), servesPlatform)) {
        return 0;
    }
    if (platform->irqNumber != irq) {
        return -1;
    }

    ChannelAccess access;
    CodecIrqStatus status{};
    const CodecDevice* device = codec_irq_handler(status);
    if (device == nullptr) {
        return 0;
    }
    if (status.event == VEMO_CODEC_IRQ_INSTANCE_ERROR) {
        NegotiateRecovery(*device, irq, status.channel);
    } else if (const CodecIrqCallback callback = device->irqCallback) {
        callback(static_cast<s32>(irq), &status);
    }
    return 0;
}

}  // namespace

CodecDevice* codec_irq_handler(CodecIrqStatus& status) {
    status.event = VEMO_CODEC_IRQ_NONE;
    status.bufferAddress = 0;
    status.dataAddress = 0;
    status.dataSize = 0;
    if (!BridgeClearInterrupt()) {
        return nullptr;
    }
    const std::optional<PendingInterrupt> pending = ReadPendingInterrupt();
    if (!pending) {
        return nullptr;
    }

    ClearInstanceBit(*pending);
    CodecChannel* channel = FindChannel(pending->instance);
    if (channel == nullptr) {
        VEN_NOTICE(kLog,
                   "error No codec inst exist: intr_reason=0x%x empty_inst=0x%x vlc_inst=0x%x done_inst=0x%x "
                   "other_inst=0x%x intr_inst_index=0x%x.",
                   pending->allReasons, pending->emptyInstances, pending->vlcInstances, pending->doneInstances,
                   pending->otherInstance, pending->instance);
        AcknowledgeInterrupt(pending->reason);
        return nullptr;
    }
    VEN_DEBUG(kLog,
              "pEncCtx=%p intr_reason=0x%x empty_inst=0x%x vlc_inst=0x%x done_inst=0x%x other_inst=0x%x "
              "intr_inst_index=0x%x.",
              channel, pending->allReasons, pending->emptyInstances, pending->vlcInstances, pending->doneInstances,
              pending->otherInstance, pending->instance);

    ++channel->interrupts.all;
    const Outcome outcome = OnReason(*channel, pending->reason, status);
    status.event = outcome.event;
    status.channel = channel;
    AcknowledgeInterrupt(pending->reason);
    // Stored before anybody is told, for whoever is woken may go on to store the next status.
    if (outcome.status) {
        channel->eStatus.Store(*outcome.status);
    }
    return outcome.notify ? channel->pDevHandle : nullptr;
}

int codec_isr(u32 irq, void* context) {
    return codec_isr_process(irq, static_cast<VencPlatformCtx*>(context)) >= 0 ? CAM_IRQ_HANDLED : CAM_IRQ_NONE;
}

}  // namespace vemo::vcodec
