// Keeping the command queue in step with the frames: the access mode, the flip and the wait for its end.
#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/vantor6/dma_regs.h"
#include "disp/hal/vantor6/mop_regs.h"
#include "disp/hal/vantor6/output_regs.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

// Spare bits in which the queue leaves word of how far it has come.
struct ProgressMarks {
    Flag flipPending;  // from a flip to the end of its wait
    // Takes the context's own count of waits, so the register shows how many of them the queue has
    // passed.
    Field<> waitsDone;
};

// Indexed by context id, which for the users of these marks must be below kDeviceCount.
constexpr std::array<ProgressMarks, kDeviceCount> kMarks{{
    {{At(0x11721E), Bit(8)}, {At(0x11723E), kHighByte}},
    {{At(0x11771E), Bit(8)}, {At(0x11773E), kHighByte}},
}};

constexpr u32 kPanelInterfaces = kParallelInterfaces | kMcuInterfaces;
// Stops the build if the interface flags change, because this set decides in SetRegWaitDone who
// gets the blank bit cleared.
static_assert(kPanelInterfaces == 0xFD0000);
constexpr Flag kPanelBlank{At(0x115646), Bit(4)};

// An MCU panel has no running raster: the device is held in reset, and let go for one frame at each frame marker (FLM).
constexpr u32 kMcuStatus = 0x115416;
constexpr Reg kMcuStatusClear = At(0x11541A);
constexpr u16 kMcuFrameDone = 0x0001;
constexpr u16 kMcuFrameMarker = 0x0200;
constexpr u16 kDeviceHalt = 0x0100;
// Bit 0 of this register is the DAC reset flag in dma_regs.cpp, so the marks must be written under
// their own masks.
constexpr Field<> kMcuFramesMark{At(0x115060), Bits{12, 15}};
constexpr Field<> kMcuMarkersMark{At(0x115060), Bits{8, 11}};
constexpr Field<> kMcuPauseMark{At(0x116060), Bits{8, 11}};
constexpr u32 kMcuPauseWrites = 5;  // they give the device time to leave its reset

// Both counters are shared by all contexts and wrap from 255 to 0. They only feed the progress
// marks; no decision here depends on them.
constinit u8 gMcuFrames = 0;
constinit u8 gMcuMarkers = 0;

// Collected like any write, but left out of the image.
struct UnmirroredAccess {
    void Write(u32 address, u16 value, u16 mask) const {
        HalDispUtilityW2BYTEMSKDirectCmdq(*context, address, value, mask);
    }

    // Borrowed, so the access object must not outlive the context.
    CmdqContext* context;
};

auto Unmirrored(CmdqContext& context) {
    return kChip.Through(UnmirroredAccess{&context});
}

// Sends the collected writes to the queue. Add calls and poll waits don't pass through this
// collection, so the place of a Flush decides the order between them.
void Flush(CmdqContext& context) {
    HalDispUtilityW2BYTEMSKDirectCmdqWrite(context);
}

Reg ResetRegOf(const CmdqContext& context) {
    return At(HalDispSetSwReste.addresses[context.id]);
}

// Installs the caller's queue in the context, even though the callers are queries. The mode is
// traced afterwards because HasQueue depends on the queue just installed. False means that the
// object has no context.
bool TakeQueue(const Ctx& ctx, CmdqInterface* queue, Caller caller = {}) {
    const CmdqContext* context = HalDispGetCmdqByCtx(ctx);
    if (context == nullptr) {
        return false;
    }
    HalDispUtilitySetCmdqInf(queue, context->id);
    if (HasQueue(*context)) {
        DISP_TRACE_AS(caller, kTraceCmdq, "%s %d, CtxType:%s, CmdqId:%d, CMDQ MODE\n", NameOf(ctx.type), context->id);
    } else {
        DISP_TRACE_AS(caller, kTraceCmdq, "%s %d, CtxType:%s, CmdqId:%d, RIU MODE\n", NameOf(ctx.type), context->id);
    }
    return true;
}

// The first flip of a frame waits for the active area, so that all of it is latched by the same sync.
void BeginFlip(const DeviceContain& device, CmdqContext& context) {
    const Flag pending = kMarks[context.id].flipPending;
    // Later flips of the same frame find the mark set and skip the wait; the end of the frame wait
    // clears it. MCU devices are left out because they have no running raster to wait for.
    if (HasQueue(context) && !kChip.Get(pending) && (device.interfaces & kMcuInterfaces) == 0) {
        Stream(&context).Set(pending, true);
        HalDispUtilityPollWait(context.queue, UntilSet(CmdqEventRegsOf(context.id).status, kEventFrameActive));
    }
}

void FlipDevice(const Ctx& ctx, CmdqContext& context) {
    BeginFlip(ctx.Device(), context);
    context.counters.flips = FrameCounters::Next(context.counters.flips);
    // Everything collected so far has to enter the queue ahead of the write from
    // HalDispMopIfSetDdbfWr, which the second Flush then sends.
    Flush(context);
    HalDispMopIfSetDdbfWr(ctx);
    if (HasQueue(context)) {
        Flush(context);
    }
}

// A running capture finishes its frame before it is given the next buffer.
void FlipDma(const Ctx& ctx, CmdqContext& context) {
    if (!HasQueue(context)) {
        return;
    }
    // WriteDonePoll reads the source's id, hence the null check. Both waits come before the Flush,
    // so the new buffer registers reach the chip only after the done bit is up and the line count
    // equals the output height.
    if (HalDispDmaCheckFrmWEn() && ctx.Dma().source != nullptr) {
        HalDispUtilityPollWait(context.queue, WriteDonePoll(ctx));
        HalDispUtilityPollWait(context.queue, LineCountPoll(ctx.Dma().attr.outputHeight));
    }
    Flush(context);
}

// Has to run before QueueWaitForFrame, which clears the mark tested here. A wait with no flip
// before it is noted in waitPending, but it is counted all the same.
void CountWait(CmdqContext& context) {
    if (!kChip.Get(kMarks[context.id].flipPending)) {
        context.counters.waitPending = true;
    }
    context.counters.waitsDone = FrameCounters::Next(context.counters.waitsDone);
}

// The Add calls go to the queue at once, so both marks are written after the wait.
void QueueWaitForFrame(CmdqContext& context) {
    const ProgressMarks& marks = kMarks[context.id];
    const CmdqEventRegs events = CmdqEventRegsOf(context.id);
    // Only collected at this point; it leaves with the Flush at the end, behind the wait.
    Stream(&context).Set(marks.waitsDone, context.counters.waitsDone);
    // Drops a frame-done event from an earlier frame, which would otherwise end the wait at once.
    // The second clear, after the wait, removes the event just used.
    HalDispUtilityAddW2BYTEMSK(events.clear, kEventFrameDone, kEventFrameDone, context);
    HalDispUtilityAddW2BYTEMSK(events.mask, kOnlyFrameDoneUnmasked, kFullMask, context);
    HalDispUtilityAddWaitCmd(context);
    HalDispUtilityAddW2BYTEMSK(events.clear, kEventFrameDone, kEventFrameDone, context);
    // Lets the next flip count as the first of its frame and wait for the active area again.
    Stream(&context).Set(marks.flipPending, false);
    Flush(context);
}

void StartMcuFrame(CmdqContext& context, bool withoutMarker) {
    const auto regs = Unmirrored(context);
    if (withoutMarker) {
        regs.Set(kMcuWithoutMarker, false);
    }
    // Clears the marker that SendMcuFrame has just waited for, so that the next frame needs a new
    // one.
    regs.Write(kMcuStatusClear, kMcuFrameMarker, kMcuFrameMarker);
    regs.Set(kMcuMarkersMark, ++gMcuMarkers);
    regs.Write(ResetRegOf(context), 0, kMcuHoldResets);
    regs.Pulse(kLcdReset);
    // The repeated value carries no news: the writes are there for the time they take, and each is
    // flushed separately. Merging them would remove the pause before the refresh.
    for (u32 write = 0; write < kMcuPauseWrites; ++write) {
        regs.Set(kMcuPauseMark, gMcuMarkers);
        Flush(context);
    }
    regs.Set(kMcuRefresh);
    Flush(context);
}

void EndMcuFrame(CmdqContext& context, bool withoutMarker) {
    const auto regs = Unmirrored(context);
    regs.Set(kMcuFramesMark, ++gMcuFrames);
    regs.Write(kMcuStatusClear, kMcuFrameDone, kMcuFrameDone);
    // Puts the device back into reset until the next marker, once its frame is done.
    regs.Write(ResetRegOf(context), kDeviceHalt, kDeviceHalt);
    if (withoutMarker) {
        regs.Set(kMcuWithoutMarker, true);
    }
    regs.Set(kMarks[context.id].flipPending, false);
    Flush(context);
}

// Runs one MCU frame: wait for the marker, release the device, wait for the frame's end, halt it
// again. Both polls are issued with or without a queue, but the register steps need one. Neither
// poll has a time limit, so a marker that never comes holds up everything behind it.
void SendMcuFrame(CmdqContext& context, bool withoutMarker) {
    constexpr u32 kNoTimeLimit = 0;
    HalDispUtilityPollWait(context.queue, UntilSet(kMcuStatus, kMcuFrameMarker, kNoTimeLimit));
    if (HasQueue(context)) {
        StartMcuFrame(context, withoutMarker);
    }
    HalDispUtilityPollWait(context.queue, UntilSet(kMcuStatus, kMcuFrameDone, kNoTimeLimit));
    if (HasQueue(context)) {
        EndMcuFrame(context, withoutMarker);
    }
}

}  // namespace

QueryResult GetInfoRegAccess(const Ctx& ctx, const RegAccess& access) {
    if (ctx.type > ObjectType::Dma) {
        DISP_ERROR("%s %d, Unknow CTX Type:%d\n", Raw(ctx.type));
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceRegisters, "%s %d, AccessMode:%s, CmdqHandler:%p\n", NameOf(access.mode), access.cmdq);
    return QueryResult::Accepted;
}

void SetRegAccess(const Ctx& ctx, const RegAccess& access) {
    const CmdqContext* context = HalDispGetCmdqByCtx(ctx);
    if (context == nullptr) {
        return;
    }
    // A null queue keeps the one that the context already has.
    if (access.cmdq != nullptr) {
        HalDispUtilitySetCmdqInf(access.cmdq, context->id);
    }
    // Any mode other than Cmdq is treated as Cpu.
    HalDispUtilitySetRegAccessMode(context->id, access.mode == AccessMode::Cmdq ? AccessMode::Cmdq : AccessMode::Cpu);
    HalDispMopIfSetForceWr(false);
}

// More than a check: it already hands the queue to the context, and SetRegFlip builds on that.
QueryResult GetInfoRegFlip(const Ctx& ctx, const RegFlip& flip) {
    if (!TakeQueue(ctx, flip.cmdq)) {
        DISP_ERROR("%s %d, Get Cmdq Ctx Fail, CtxType:%s\n", NameOf(ctx.type));
        return QueryResult::ConfigError;
    }
    return QueryResult::Accepted;
}

// Uses the context without a null check, so GetInfoRegFlip must have accepted the same object
// first. `enable` counts only for devices; a DMA flips whatever its value, and other types do
// nothing.
void SetRegFlip(const Ctx& ctx, const RegFlip& flip) {
    CmdqContext& context = *HalDispGetCmdqByCtx(ctx);
    if (ctx.type == ObjectType::Dma) {
        FlipDma(ctx, context);
    } else if (ctx.type == ObjectType::Device && flip.enable != 0) {
        FlipDevice(ctx, context);
    } else if (ctx.type == ObjectType::Device) {
        HalDispUtilityResetCmdqCnt(context);
    }
}

QueryResult GetInfoRegWaitDone(const Ctx& ctx, const VemoDispRegWaitDoneConfig& wait) {
    if (!TakeQueue(ctx, wait.cmdq)) {
        DISP_ERROR("%s %d, Get Cmdq Ctx Fail, CtxType%s\n", NameOf(ctx.type));
        return QueryResult::ConfigError;
    }
    return QueryResult::Accepted;
}

void SetRegWaitDone(const Ctx& ctx) {
    if (ctx.type != ObjectType::Device) {
        return;
    }
    CmdqContext& context = *HalDispGetCmdqByCtx(ctx);
    const u32 interfaces = ctx.Device().interfaces;
    if (HasQueue(context)) {
        // Counted first, while the pending mark still tells whether a flip came before this wait.
        CountWait(context);
    }
    if ((interfaces & kMcuInterfaces) != 0) {
        SendMcuFrame(context, (interfaces & VEMO_DISP_INTF_MCU_NO_FLM) != 0);
        return;
    }
    if (HasQueue(context)) {
        QueueWaitForFrame(context);
    }
    // MCU devices have returned above, so only parallel panels get here. The Add call follows the
    // frame wait in the queue, so the blank bit is cleared only after that frame has ended.
    if ((interfaces & kPanelInterfaces) != 0) {
        HalDispUtilityAddW2BYTEMSK(kChip.Address(kPanelBlank.reg), 0, kPanelBlank.Mask(), context);
    }
}

QueryResult GetInfoCmdqHandOver(const Ctx&, const CmdqHandOver& handOver) {
    // SetCmdqHandOver doesn't check the id again, so the range is enforced here. A null queue is
    // accepted.
    if (handOver.contextId >= kCmdqContextCount) {
        DISP_ERROR("%s %d, UnSupport DevId: %d\n", handOver.contextId);
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, DevId:%d, CmdqInf:%p\n", handOver.contextId, handOver.cmdq);
    return QueryResult::Accepted;
}

void SetCmdqHandOver(const Ctx&, const CmdqHandOver& handOver) {
    // A null queue changes nothing, so this call can't take a queue away from a context.
    if (handOver.cmdq != nullptr) {
        HalDispUtilitySetCmdqInf(handOver.cmdq, handOver.contextId);
    }
}

QueryResult ReadCounters(const Ctx& ctx, DebugText& text) {
    // Without a context no text is added, and the query still counts as accepted.
    if (const CmdqContext* context = HalDispGetCmdqByCtx(ctx)) {
        const FrameCounters& counters = context->counters;
        text.page->Printf("Cmdq_%d:: SynCnt:%d, WaitCnt:%d, FlipCnt:%d\n", context->id, counters.syncs,
                          counters.waitsDone, counters.flips);
    }
    return QueryResult::Accepted;
}

}  // namespace vemo::disp
