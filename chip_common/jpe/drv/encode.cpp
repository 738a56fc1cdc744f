// The exported calls that see a picture through.
#include "base/thread.h"
#include "jpe/drv/command_queue.h"
#include "jpe/drv/context.h"
#include "jpe/drv/frame_checks.h"

using namespace vemo;
using namespace vemo::jpe;

namespace {

constexpr auto kLog = LogRow::Jenc;

// All checks come before the first record is set, so a refused frame leaves the context's input,
// output and queue as they were. Each JpeCtxSetCfg locks the context for its own record only, so
// it is the caller's hold on `firing` that keeps two frames from mixing.
u32 TakeFrame(JpeContext& context, const VencInputFrame& frame) {
    const auto size = JpeCtxGetCfg<SizeConfig>(context);
    const auto internal = JpeCtxGetCfg<InternalBufferConfig>(context);
    InputConfig input{};
    if (const u32 refusal = CheckFrame(frame, size, internal.buffer.address, input)) {
        return refusal;
    }
    const MappedBuffer output{static_cast<u8*>(frame.outputKernelAddress), static_cast<u32>(frame.outputAddress),
                              frame.outputSize};
    JpeCtxSetCfg(context, input);
    JpeCtxSetCfg(context, OutputConfig{output});
    // Set even when null, so that a picture without a queue does not go into the one of the
    // picture before.
    JpeCtxSetCfg(context, QueueConfig{static_cast<CmdqInterface*>(frame.cmdq)});
    // A flush function, unlike the queue, stays in force: a frame that brings none uses the one
    // set earlier.
    if (frame.flush != nullptr) {
        JpeCtxSetCfg(context, FlushConfig{frame.flush});
    }
    return VEMO_CODEC_OK;
}

u32 Describe(const CollectedJob& job, VencOutputFrame& output) {
    // Cleared before the status is looked at, so that a failed or dropped picture does not show
    // the figures of an earlier one. A dropped picture counts as a success of size 0 and is told
    // apart by its flag.
    Clear(output.info);
    output.size = 0;
    switch (job.status) {
    case JobStatus::Ok:
        output.size = job.size;
        output.info.headerSize = job.headerSize;
        return VEMO_CODEC_OK;
    case JobStatus::Dropped:
        output.flags = VEMO_VENC_FLAG_RING_OVERFLOW;
        return VEMO_CODEC_OK;
    default:
        VEN_WARN(kLog, "JpeCtxEncPostProc Fail , %d", Raw(job.status));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
}

JpeEngineStatus Describe(const InterruptResult& result, const JpeDevice& device) {
    // The entry is read before the state is looked at, so contextId has to be a valid index in
    // every state, including those whose answer leaves the context null.
    JpeContext* context = device.contexts[result.contextId];
    switch (result.state) {
    case EngineState::Done:
        return {.state = VEMO_JPE_ENGINE_DONE, .context = context};
    case EngineState::BufferFull:
        return {VEMO_JPE_ENGINE_BUFFER_FULL, result.lumaAddress, result.pieceAddress, result.pieceSize, context};
    case EngineState::ResetDone:
        return {VEMO_JPE_ENGINE_RESET, result.lumaAddress, result.pieceAddress, result.pieceSize, context};
    case EngineState::Dropped:
        return {.state = VEMO_JPE_ENGINE_DROPPED};
    case EngineState::Busy:
        return {.state = VEMO_JPE_ENGINE_BUSY};
    default:
        return {.state = VEMO_JPE_ENGINE_OTHER};
    }
}

// A status without a counterpart here, such as NotFound, is reported as idle.
u32 Describe(JobStatus status) {
    switch (status) {
    case JobStatus::Encoding:
        return VEMO_JPE_STATUS_BUSY;
    case JobStatus::Done:
        return VEMO_JPE_STATUS_DONE;
    case JobStatus::Stalled:
        return VEMO_JPE_STATUS_STALLED;
    case JobStatus::Dropped:
        return VEMO_JPE_STATUS_DROPPED;
    default:
        return VEMO_JPE_STATUS_IDLE;
    }
}

}  // namespace

u32 VEMO_JPE_EncodeOneFrame(JpeContext* context, VencInputFrame* frame) {
    if (context == nullptr || frame == nullptr) {
        VEN_ERROR(kLog, "no ctx handle or no input ptr");
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Statistics& statistics = context->device->statistics;
    // Called ahead of the wait for `firing` and of the checks, while OnFired follows only a
    // success. A refused frame therefore leaves an OnFire without its OnFired.
    statistics.OnFire();
    const Guard firing(context->firing);
    if (const u32 refusal = TakeFrame(*context, *frame)) {
        return refusal;
    }
    const s32 result = JpeCtxEncFireAndReturn(*context);
    // Passed on under its own code, so that the caller can tell a queue without room from a
    // picture that failed.
    if (result == VEMO_CODEC_ERR_NO_ROOM) {
        return VEMO_CODEC_ERR_NO_ROOM;
    }
    if (result != kOk) {
        VEN_ERROR(kLog, "JpeCtxEncFireAndReturn Fail , err %d", result);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    statistics.OnFired(context->windows);
    return VEMO_CODEC_OK;
}

u32 VEMO_JPE_BarrierOneFrame(JpeContext* context) {
    if (context == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    CmdqInterface* queue = JpeCtxGetCfg<QueueConfig>(*context).queue;
    // A context without a queue programs the engine directly and has nowhere to put a barrier,
    // which counts as success.
    return queue == nullptr || QueueBarrier(*queue) ? VEMO_CODEC_OK : VEMO_CODEC_ERR_NO_ROOM;
}

u32 VEMO_JPE_EncodeFrameDone(JpeContext* context, VencOutputFrame* output) {
    if (context == nullptr || output == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    // Taken before the collection, so that the statistics get the time of the call and not that of
    // its end. They are told of failed collections too, with a size of 0.
    const u64 calledAt = NowNs();
    const u32 result = Describe(JpeCtxEncPostProc(*context), *output);
    context->device->statistics.OnCollected(context->windows, output->size, calledAt);
    return result;
}

// Interrupts are served through VEMO_JPE_GetEngStatus; this call only logs and reports success.
u32 VEMO_JPE_IsrProc() {
    VEN_ERROR(kLog, "not support VEMO_JPE_IsrProc");
    return VEMO_CODEC_OK;
}

u32 VEMO_JPE_GetEngStatus(JpeDevice* device, JpeEngineStatus* status) {
    // This is more than a query, since it serves the interrupt and counts it, so a call from a
    // thread is turned away before anything is touched.
    if (!InInterrupt()) {
        VEN_ERROR(kLog, "VEMO_JPE_GetEngStatus can't run in thread context ");
        return VEMO_CODEC_ERR_NOT_PERMITTED;
    }
    if (status == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    // The state that the caller put in is kept, and all the other members are zeroed.
    if (device == nullptr) {
        *status = {.state = status->state};
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    *status = Describe(JpeDevGetEngStatus(*device), *device);
    return VEMO_CODEC_OK;
}

u32 VEMO_JPE_EncodeAddOutBuff(JpeContext* context, const VencOutBuffer* buffer) {
    if (context == nullptr || buffer == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    // A size of 0 is a multiple of any alignment and would pass the other tests, so it has a test
    // of its own.
    if (buffer->size == 0 || !IsAligned(buffer->address, kOutputAlignment) ||
        !IsAligned(buffer->size, kOutputAlignment)) {
        // The high half serves only the message, where 1 and 0x20 print as 0x100000020. The device
        // gets the low 32 bits.
        const unsigned long long address = u64{buffer->addressHigh} << 32 | buffer->address;
        VEN_ERROR(kLog, "Jpe AddOutBuff addr:0x%llx and size:0x%x need 16 align!", address, buffer->size);
        return VEMO_CODEC_ERR_BAD_BUFFER;
    }
    const s32 result = JpeDevAddOutBuff(*context->device, buffer->address, buffer->size);
    // A refusal because of the engine's state also ends up as VEMO_CODEC_ERR_NULL_PTR, so that
    // code does not always mean a null argument.
    return result == kOk ? VEMO_CODEC_OK : VEMO_CODEC_ERR_NULL_PTR;
}

u32 VEMO_JPE_EncodeCancel(JpeContext* context) {
    if (context == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    const CountedCall call(context->cancels);
    return JpeDevEncodeCancel(*context->device) == kOk ? VEMO_CODEC_OK : VEMO_CODEC_ERR_CANCEL;
}

// Each call also stores the position that the next one compares with. The time between calls thus
// decides how long the engine may stay on one macroblock before it is reported as stalled.
u32 VEMO_JPE_CheckInstanceStatus(JpeContext* context, u32* status) {
    if (context == nullptr || status == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    *status = Describe(JpeCtxCheckInstanceStatus(*context));
    return VEMO_CODEC_OK;
}
