#include "cmdq/drv/queueing.h"

#include "base/registers.h"
#include "cmdq/drv/diagnosis.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/poll_timer.h"
#include "cmdq/drv/ring_writer.h"
#include "cmdq/hal/trace.h"
#include "cmdq/hal/trigger.h"

namespace vemo::cmdq {
namespace {

// The write that clears a trigger bit is always queued this many times.
constexpr u32 kTriggerClearWrites = 4;

void ReportNoRoom(const CmdqPrivData& context, const char* caller = __builtin_FUNCTION()) {
    CamOsPrintf("%s cmdq buffer isn't available(%d)\n", caller, context.engine);
}

// All of the commands or none.
s32 Queue(CmdqPrivData& context, std::span<const Command> commands, const char* caller = __builtin_FUNCTION()) {
    const Guard guard(context.lock);
    if (!AwaitRoom(context, static_cast<u32>(commands.size()))) {
        ReportNoRoom(context, caller);
        KDrvCmdqPrintfCrashCommand(context);
        return kFailed;
    }
    Insert(context, commands);
    return kOk;
}

s32 Queue(CmdqPrivData& context, Command command, const char* caller = __builtin_FUNCTION()) {
    const Guard guard(context.lock);
    if (!InsertOne(context, command)) {
        ReportNoRoom(context, caller);
        KDrvCmdqPrintfCrashCommand(context);
        return kFailed;
    }
    return kOk;
}

template <typename Entry>
u32 QueueBatch(CmdqPrivData& context, std::span<const Entry> writes, const char* caller) {
    const Guard guard(context.lock);
    const u32 queued = InsertBatch(context, writes);
    if (queued < writes.size()) {
        ReportNoRoom(context, caller);
    }
    return queued;
}

// A single write spells a full mask in the other of the two ways that the engine knows.
Command SingleWrite(u32 address, u16 value, u16 mask) {
    Command command = Command::Write(address, value, mask);
    if (mask == kAllBits) {
        command.ignoredBits = kAllBits;
    }
    return command;
}

}  // namespace

s32 KDrvCmdqWriteCommandMask(CmdqPrivData& context, u32 address, u16 value, u16 mask) {
    if (context.bForceRIU) {
        CpuAccess::Write(address, value, mask);
        return kOk;
    }
    return Queue(context, SingleWrite(address, value, mask));
}

s32 KDrvCmdqWriteCommand(CmdqPrivData& context, u32 address, u16 value) {
    return KDrvCmdqWriteCommandMask(context, address, value, kAllBits);
}

u32 KDrvCmdqWriteCommandMaskMulti(CmdqPrivData& context, std::span<const CmdqMaskedWrite> writes) {
    if (!context.bForceRIU) {
        return QueueBatch(context, writes, __func__);
    }
    for (const CmdqMaskedWrite& write : writes) {
        CpuAccess::Write(write.address, write.value, write.mask);
    }
    return 0;
}

u32 KDrvCmdqWriteCommandMulti(CmdqPrivData& context, std::span<const CmdqWrite> writes) {
    if (!context.bForceRIU) {
        return QueueBatch(context, writes, __func__);
    }
    for (const CmdqWrite& write : writes) {
        CpuAccess::Write(write.address, static_cast<u16>(write.value));
    }
    return 0;
}

s32 KDrvCmdqWriteDummyRegister(CmdqPrivData& context, u16 value) {
    return KDrvCmdqWriteCommand(context, KDrvGetDummyRegisterRiuAddr(context), value);
}

s32 KDrvCmdqWriteDummyCmdForRiu(CmdqPrivData& context, u16 value) {
    return Queue(context, Command::Write(KDrvGetDummyRegisterRiuAddr(context), value));
}

s32 KDrvCmdqDummyCommand(CmdqPrivData& context) {
    return Queue(context, Command::Nop());
}

s32 KDrvCmdqPollEqCommandMask(CmdqPrivData& context, u32 address, u16 value, u16 mask, bool equal) {
    if (context.bForceRIU) {
        CMDQ_TRACE(kTraceEvents, "%s force mode", __func__);
        return kOk;
    }
    return Queue(context, Command::Poll(address, value, mask, equal));
}

s32 KDrvCmdqPollEqCommandMaskByTime(CmdqPrivData& context, u32 address, u16 value, u16 mask, bool equal,
                                    u32 nanoseconds) {
    if (context.bForceRIU) {
        CMDQ_TRACE(kTraceEvents, "%s force mode", __func__);
        return kOk;
    }
    const Command poll = Command::Poll(address, value, mask, equal);
    return Queue(context, TimedPollSequence(context.engine, poll, TimerFor(nanoseconds)));
}

s32 KDrvCmdqCmdDelay(CmdqPrivData& context, u32 nanoseconds) {
    if (context.bForceRIU) {
        return kOk;
    }
    const PollTimer timer = TimerFor(nanoseconds);
    CMDQ_TRACE(kTraceEvents, "[CMDQ]delay cmd%d (%u)ns (%u-%u)\n", context.engine, nanoseconds, timer.ratio,
               timer.count);
    return Queue(context, DelaySequence(context.engine, timer, context.interruptMask.Load()));
}

s32 KDrvCmdqWaitCommand(CmdqPrivData& context, u32 event) {
    if (context.bForceRIU) {
        CamOsPrintf("wait cmd no support RIU mode\n");
        return kOk;
    }
    const std::optional<u16> triggerBits = HAL_CMDQ_Get_Phy_TrigEvnt(context.engine, event);
    if (!triggerBits) {
        CamOsPrintf("%s cmdq event isn't support (0x%x)\n", __func__, event);
        return kFailed;
    }
    if (Queue(context, Command::Wait(*triggerBits)) != kOk) {
        return kFailed;
    }
    return KDrvCmdqClearTriggerEvent(context, *triggerBits);
}

s32 KDrvCmdqClearTriggerEvent(CmdqPrivData& context, u16 triggerBits) {
    if (context.bForceRIU) {
        return kOk;
    }
    const Guard guard(context.lock);
    if (!AwaitRoom(context, kTriggerClearWrites)) {
        CamOsPrintf("%s cmdq buffer isn't available(%d-%d)\n", __func__, context.engine, kTriggerClearWrites);
        return kFailed;
    }
    std::array<Command, kTriggerClearWrites> clears;
    clears.fill(Command::Write(HAL_CMDQ_Get_TriggerClr_Register_RiuAddr(context.engine), triggerBits));
    Insert(context, clears);
    return kOk;
}

s32 MakeRoom(CmdqPrivData& context, u32 count) {
    if (context.bForceRIU) {
        return kOk;
    }
    const Guard guard(context.lock);
    return AwaitRoom(context, count) ? kOk : kFailed;
}

u32 KDrvCmdqGetCurrentCmdqNumber(CmdqPrivData& context) {
    const Guard guard(context.lock);
    return context.progress.currentCount;
}

}  // namespace vemo::cmdq
