// Sends waiting writes, polls and waits to a frame's command queue, or carries them out by the CPU.
#include "base/time.h"
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/hardware.h"
#include "vpe/hal/vantor6/input_paths.h"

namespace vemo::vpe {
namespace {

// Replays register writes collected beforehand, either as one list handed to the command queue or
// one by one by the CPU when there is no queue that takes lists. The shadow of an instance, the
// direct list and lists passed in by a caller share the same checks for room and for engine
// errors. A list that cannot be delivered sets commandLost in the context, after which the sending
// functions drop what follows. Polls and waits make a similar choice between queue and CPU, but do
// not look at commandLost.
constexpr const char* kLogTag = "HAL_SCL_UTI";

using Writes = std::span<const CmdqMaskedWrite>;

// Asked for on top of the list itself, so a list of 40 writes needs 50 free slots.
constexpr u32 kSpareSlots = 10;
// The queue itself waits 1.5 s in each.
constexpr u32 kRoomAttempts = 3;

constexpr u32 kStatusRereads = 11;
constexpr u32 kStatusPauseMs = 100;

constexpr u32 kPollPauses = 200;
constexpr u32 kPollTimePerPauseMs = 10'000;
constexpr u32 kLongestPollPauseMs = 10;
constexpr u32 kDoneWaitTime = 100'000;

bool TracesReplay() {
    return (gbDbgMessageLv.utility & kTraceReplay) != 0;
}

// The default argument is evaluated where the call stands, so the trace names the calling function
// without being told.
void TraceWrites(Writes writes, const char* caller = __builtin_FUNCTION()) {
    if (!TracesReplay()) {
        return;
    }
    for (const CmdqMaskedWrite& write : writes) {
        SCL_BARE_TRACE_IF(true, "[%s] Addr [0x%04x][0x%02x] Val [0x%04x] Mask [0x%04x]\n", caller, write.address >> 8,
                          RegisterIndexOf(write.address), write.value, write.mask);
    }
}

// The queue, if the running call has one that takes lists.
CmdqInterface* QueueOf(const SclHalCtx& ctx) {
    CmdqInterface* cmdq = ctx.vemo.cmdq;
    return cmdq != nullptr && cmdq->WriteRegCmdqMaskMulti != nullptr ? cmdq : nullptr;
}

void _HalUtilityFilpRIURegFire(Writes writes) {
    SCL_TRACE_IF(TracesReplay(), "Use RIU");
    for (const CmdqMaskedWrite& write : writes) {
        CpuAccess::Write(write.address, write.value, write.mask);
    }
}

// Gives an engine that has timed out a second to get over it, and then helps it along.
void _HalUtilityReadCmdqStatus(CmdqInterface* cmdq, SclHalCtx& ctx) {
    // Shared with the lambda, so that after the last check it still holds the reading that the
    // branches below judge.
    u32 status = 0;
    const auto isHealthy = [&] {
        cmdq->ReadStatusCmdq(cmdq, &status);
        return (status & kCmdqStatusErrorMask) == 0;
    };
    // The second check runs only when the retries are used up, and gives the engine a last chance
    // before anything is reset.
    if (Retry(kStatusRereads, isHealthy, [] { DrvSclOsDelayTask(kStatusPauseMs); }) || isHealthy()) {
        return;
    }
    SCL_ERROR("Inst[%d] CmdQ Status Error %x\r", Raw(ctx.vemo.input), status);
    HalUtilityReadBankDbg();
    // A wait that timed out is dealt with at the event registers of the input; any other error
    // resets the queue's engine.
    if ((status & kCmdqStatusWaitTimeout) != 0) {
        HalSclForceCmdqIrq(ctx, Forcing::Recover);
    } else {
        cmdq->CmdqResetEngine(cmdq);
    }
}

bool HasRoom(CmdqInterface* cmdq, SclHalCtx& ctx, u32 count) {
    if (cmdq->CheckBufAvailable(cmdq, count + kSpareSlots) != 0) {
        return true;
    }
    // The status check may bring a stuck engine back to work, so the next attempt can find room
    // where this one did not.
    _HalUtilityReadCmdqStatus(cmdq, ctx);
    SCL_ERROR("Inst[%d] CmdQ is Busy, Retry [%d]\r", Raw(ctx.vemo.input), 0);
    return false;
}

// A queue in force mode has room for anything, writes it at once and answers 0.
bool WasTaken(u32 answer, u32 count, bool hadRoom) {
    // For 8 writes, an answer of 8 passes and 5 fails, while 0 passes only if room was found
    // before.
    return answer >= count || (answer == 0 && hadRoom);
}

// Unlike the replay of the shadow, this takes the queue whatever the access mode is, and gives up
// before sending if no room is found.
void SendInOrder(SclHalCtx& ctx, Writes writes, const char* what) {
    if (writes.empty() || ctx.commandLost) {
        return;
    }
    TraceWrites(writes);
    CmdqInterface* cmdq = QueueOf(ctx);
    if (cmdq == nullptr) {
        _HalUtilityFilpRIURegFire(writes);
        return;
    }

    SCL_TRACE_IF(TracesReplay(), "%s", what);
    const u32 count = writes.size();
    const auto hasRoom = [&] { return HasRoom(cmdq, ctx, count); };
    // The pause between attempts is empty because the check for room does the waiting.
    if (!Retry(kRoomAttempts, hasRoom, [] {})) {
        ctx.commandLost = true;
        return;
    }
    const u32 answer = cmdq->WriteRegCmdqMaskMulti(cmdq, writes.data(), count);
    if (!WasTaken(answer, count, true)) {
        SCL_ERROR("Inst[%d] DirectCmdqTbl CmdQ Write Multi Fail, Ret [%d] Cnt [%d]\r", Raw(ctx.vemo.input), answer,
                  count);
        ctx.commandLost = true;
    }
}

}  // namespace

// Replays the whole shadow and leaves its entries in place. A shadow that overflowed lacks some
// write, so nothing of it is sent and the command counts as lost.
void HalUtilityFilpRegFire(SclHalCtx& ctx) {
    ctx.commandLost |= ctx.inquire.HasOverflowed();
    if (ctx.commandLost) {
        return;
    }
    const Writes writes = ctx.inquire.Writes();
    TraceWrites(writes);
    CmdqInterface* cmdq = QueueOf(ctx);
    if (cmdq == nullptr || DrvSclOsGetAccessRegMode() != AccessMode::Buffered) {
        _HalUtilityFilpRIURegFire(writes);
        return;
    }

    SCL_TRACE_IF(TracesReplay(), "Use Cmdq");
    const u32 count = writes.size();
    const bool hadRoom = HasRoom(cmdq, ctx, count);
    // Without room, HasRoom has already looked at the engine, so the status is read here only in
    // the other case.
    if (hadRoom) {
        _HalUtilityReadCmdqStatus(cmdq, ctx);
    }
    // Tried even without room: the status check may have made some.
    const u32 answer = cmdq->WriteRegCmdqMaskMulti(cmdq, writes.data(), count);
    if (!WasTaken(answer, count, hadRoom)) {
        SCL_ERROR("Inst[%d] InquireTbl CmdQ Write Multi Fail! Ret [%d] Cnt [%d]\r", Raw(ctx.vemo.input), answer, count);
        ctx.commandLost = true;
    }
}

// Needs the default buffers set by HalUtilityInit. The list is emptied even when it was dropped,
// so that the next one starts without the old entries.
void HalUtilityW2BYTEMSKDirectCmdqWrite(SclHalCtx& ctx) {
    DirectCmdqBuffer& direct = TheDefaultBuffers()->direct;
    ctx.commandLost |= direct.HasOverflowed();
    SendInOrder(ctx, direct.Writes(), "Direct Cmdq");
    direct.Clear();
}

void HalUtilityW2BYTEMSKTblWrite(SclHalCtx& ctx, Writes writes) {
    if (TracesReplay()) {
        for (const CmdqMaskedWrite& write : writes) {
            SCL_BARE_TRACE_IF(true, "[SCLUTILITY]%s::u32Addr:%x Offset:%x u16Data:%hx u16Mask:%hx\n", __func__,
                              write.address >> 8, RegisterIndexOf(write.address), write.value, write.mask);
        }
    }
    SendInOrder(ctx, writes, "Direct Cmdq Tbl");
}

// True means something different on each path: with a queue that can poll, that the poll was
// accepted; without one, that the register was seen to hold the value.
bool HalUtilityPollWait(CmdqInterface* cmdq, u32 address, u16 value, u16 mask, u32 time) {
    if (cmdq != nullptr && cmdq->CmdqPollRegBits_ByTime != nullptr) {
        const bool queued = cmdq->CmdqPollRegBits_ByTime(cmdq, address, value, mask, true, time) == 0;
        if (!queued) {
            SCL_ERROR("CmdqPollRegBits_ByTime [%u] Fail\r", time);
        }
        return queued;
    }
    // A time of 100'000 gives pauses of 10 ms, about 2 s over 200 of them, while 5'000 divides to
    // 0 and is raised to 1 ms, about 200 ms in all.
    const u32 pauseMs = std::clamp(time / kPollTimePerPauseMs, 1u, kLongestPollPauseMs);
    // Both sides are masked, so bits of the value outside the mask cannot make the poll fail.
    const auto holds = [&] { return (CpuAccess::Read(address) & mask) == (value & mask); };
    return Retry(kPollPauses, holds, [&] { DrvSclOsDelayTask(pauseMs); }) || holds();
}

// Prefers the queue's own wait for an event. Failing that, the done event is polled in the status
// register of the input's group, through the queue if it can poll and by the CPU otherwise.
bool HalUtilityAddWaitCmd(SclHalCtx& ctx) {
    const HalSclInputMode input = ctx.vemo.input;
    const InputPath& path = PathOf(input);
    CmdqInterface* cmdq = ctx.vemo.cmdq;
    if (cmdq != nullptr && cmdq->CmdqAddWaitEventCmd != nullptr) {
        constexpr u32 kNoEvent = 0;
        const bool queued = cmdq->CmdqAddWaitEventCmd(cmdq, Exists(input) ? path.queueEvent : kNoEvent) == 0;
        if (!queued) {
            SCL_ERROR("Inst[%d] CmdqAddWaitEventCmd Fail", Raw(input));
        }
        return queued;
    }

    const u32 status = event::Group(path.group).Address(event::kStatus);
    // The event serves as value and mask alike, so each of its bits must be set and other events
    // in the register are ignored.
    if (!HalUtilityPollWait(cmdq, status, path.doneEvent, path.doneEvent, kDoneWaitTime)) {
        SCL_ERROR("Wait Int[0x%x] Time Out", path.doneEvent);
        return false;
    }
    if (input == HalSclInputMode::Rot) {
        kRotationBank.Set(rotation::kClearInterrupts);
    }
    return true;
}

}  // namespace vemo::vpe
