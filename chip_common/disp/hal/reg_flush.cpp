// From a context to the command queue, or to the CPU in its place.
#include <algorithm>

#include "base/registers.h"
#include "base/sync.h"
#include "base/time.h"
#include "disp/debug.h"
#include "disp/hal/reg_access.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

using Command = HalDispUtilityPollCmd;
using Writes = std::span<const CmdqMaskedWrite>;

// Added to each request for space: a batch of 20 writes asks for room for 30.
constexpr u32 kSpareCommands = 10;
constexpr u32 kSpaceTries = 3;  // each waits up to the queue's own time-out
constexpr u32 kCpuPollSleeps = 200;
constexpr u32 kCpuPollSleepDivisor = 10'000;  // from the time-out in ns to each sleep in us

// Traces give an address as bank and register index.
constexpr u32 BankOf(u32 address) {
    // The low byte is the offset inside the bank, so 0x115021 lies in bank 0x1150.
    return address >> 8;
}

constexpr u32 IndexOf(u32 address) {
    return Reg::AtOffset(kLowByte.Get(address)).Index();
}

// A queue without the batch call counts as no queue at all, and its writes go out through the CPU.
bool TakesBatches(const CmdqInterface* queue) {
    return queue != nullptr && queue->WriteRegCmdqMaskMulti != nullptr;
}

// An engine that has stopped on an error drains nothing, so it is reset.
bool WaitForSpace(CmdqInterface& queue, u32 commands) {
    const auto hasSpace = [&] { return queue.CheckBufAvailable(&queue, commands + kSpareCommands) != 0; };
    for (u32 attempt = 0; attempt < kSpaceTries; ++attempt) {
        if (hasSpace()) {
            return true;
        }
        u32 status = 0;
        queue.ReadStatusCmdq(&queue, &status);
        // The status is read only after a check has failed. An engine without an error is left to
        // drain, and the next check waits again.
        if ((status & kCmdqStatusErrorMask) != 0) {
            DISP_ERROR("%s %d, Cmdq Status Error\n");
            queue.CmdqResetEngine(&queue);
        }
    }
    DISP_ERROR("%s %d, No Cmdq Space, Cnt [%d] dropped\n", commands);
    return false;
}

// False means that nothing was queued, because the queue or batch was missing or space never came.
// A short count is logged but still returns true, so the player carries on.
bool _HalDispUtilityAddWriteRegCmdqMaskMulti(CmdqInterface* queue, Writes writes) {
    const auto count = static_cast<u32>(writes.size());
    if (queue == nullptr || queue->ReadStatusCmdq == nullptr || writes.empty()) {
        DISP_ERROR("%s %d, pstCmdqInf:%p, CmdqCnt:%d, Buffer:%p\n", queue, count, writes.data());
        return false;
    }
    // Tested once up front so that the loop over all writes is skipped when this trace is off.
    if (_gu32DispDbgLevel.Has(kTraceCmdq)) {
        DISP_TRACE(kTraceCmdq, "%s %d, Cnt:%d, Buff:%p\n", count, writes.data());
        for (const auto& [address, value, mask] : writes) {
            DISP_TRACE(kTraceCmdq, "%s %d, Addr [0x%04x%02x] Val [0x%04x] Mask [0x%04x]\n", BankOf(address),
                       IndexOf(address), value, mask);
        }
    }
    if (!WaitForSpace(*queue, count)) {
        return false;
    }
    // A queue in force mode writes them all at once and answers 0.
    const u32 queued = queue->WriteRegCmdqMaskMulti(queue, writes.data(), count);
    if (queued != 0 && queued < count) {
        DISP_ERROR("%s %d, DirectCmdqTbl Cmdq Write Multi Fail, Ret [%d] Cnt [%d]\n", queued, count);
    }
    return true;
}

bool QueuePoll(CmdqInterface& queue, const Poll& poll) {
    // Zero means that the caller gave no time-out, which selects the call that takes none.
    if (poll.timeoutNs == 0) {
        if (queue.CmdqPollRegBits(&queue, poll.address, poll.value, poll.mask, poll.equal) != 0) {
            DISP_ERROR("%s %d, VEMO_CMDQ_CmdqPollRegBits Fail\n");
            return false;
        }
    } else if (queue.CmdqPollRegBits_ByTime(&queue, poll.address, poll.value, poll.mask, poll.equal, poll.timeoutNs) !=
               0) {
        DISP_ERROR("%s %d, CmdqPollRegBits_ByTime [%u] Fail\n", poll.timeoutNs);
        return false;
    }
    return true;
}

// Looser than a queue's poll: any of the value's bits will do, and it goes on when none comes.
bool PollByCpu(const Poll& poll) {
    // A time-out of 1 ms is 1,000,000 ns and gives sleeps of 100 us, so 200 of them last about 20
    // ms. Anything under 10,000 ns, zero included, would divide to 0 and is raised to 1 us.
    const u32 sleepUs = std::max(1u, poll.timeoutNs / kCpuPollSleepDivisor);
    const auto anyBitSet = [&] { return HalDispUtilityR2BYTEMaskDirect(poll.address, poll.value & poll.mask) != 0; };
    Retry(kCpuPollSleeps, anyBitSet, [&] { DrvDispOsUsSleep(sleepUs); });
    return true;
}

struct QueuePlayer {
    // After a batch is lost the rest goes too: it would wait just as long, and act on registers that were not written.
    bool Write(Writes writes) const {
        // An empty run is a success here because the batch function rejects one. Such runs are
        // normal: two commands with the same position have no writes between them.
        return writes.empty() || _HalDispUtilityAddWriteRegCmdqMaskMulti(context.queue, writes);
    }

    // The results of the commands are not looked at; only a lost batch ends the playing.
    void Run(const Command& command) const {
        switch (command.kind) {
        case Command::Kind::Poll:
            HalDispUtilityPollWait(context.queue, command.poll);
            break;
        case Command::Kind::Delay:
            HalDispUtilityAddDelayCmd(context, static_cast<u16>(command.delay));
            break;
        case Command::Kind::WaitDone:
            HalDispUtilityAddWaitCmd(context);
            break;
        }
    }

    CmdqContext& context;
};

struct CpuPlayer {
    static bool Write(Writes writes) {
        for (const auto& [address, value, mask] : writes) {
            HalDispUtilityW2BYTEMSKDirectAndNoshadow(address, value, mask);
        }
        return true;
    }

    // Only polls have a counterpart on the CPU; delays and waits are passed over. The null queue
    // forces the CPU poll even if the context has a queue that merely lacks the batch call.
    static void Run(const Command& command) {
        if (command.kind == Command::Kind::Poll) {
            HalDispUtilityPollWait(nullptr, command.poll);
        }
    }
};

// Replays writes and commands in the order in which they were collected. A command's position is
// the number of writes that came before it: with 5 writes and commands at 2 and 5, writes 0 and 1
// go first, then the first command, writes 2 to 4, the second command and an empty rest. Positions
// must not fall or pass writeCount, or the unsigned subtraction wraps.
template <typename Player>
void Play(const CmdqContext& context, const Player& player) {
    const Writes writes(context.writes, context.writeCount);
    u32 played = 0;
    for (const Command& command : std::span(context.commands, context.commandCount)) {
        if (!player.Write(writes.subspan(played, command.position - played))) {
            return;
        }
        played = command.position;
        player.Run(command);
    }
    player.Write(writes.subspan(played));
}

}  // namespace

// Sends one write at once, past the context's tables and without its mutex. It therefore overtakes
// writes that are still collected there.
void HalDispUtilityAddW2BYTEMSK(u32 address, u16 value, u16 mask, CmdqContext& context) {
    if (TakesBatches(context.queue)) {
        const CmdqMaskedWrite write{address, value, mask};
        _HalDispUtilityAddWriteRegCmdqMaskMulti(context.queue, {&write, 1});
    } else {
        HalDispUtilityW2BYTEMSKDirectAndNoshadow(address, value, mask);
    }
}

bool HalDispUtilityPollWait(CmdqInterface* queue, const Poll& poll) {
    DISP_TRACE(kTraceCmdq, "%s %d, Poll [0x%04x%02x] Val [0x%04x] Mask [0x%04x] Time:%d, PollEq:%d\n",
               BankOf(poll.address), IndexOf(poll.address), poll.value, poll.mask, poll.timeoutNs, poll.equal);
    return queue != nullptr && queue->CmdqPollRegBits != nullptr ? QueuePoll(*queue, poll) : PollByCpu(poll);
}

// Having no queue to wait in counts as success here, whereas HalDispUtilityAddDelayCmd answers
// false in the same case.
bool HalDispUtilityAddWaitCmd(CmdqContext& context) {
    if (!HasQueue(context) || context.queue->CmdqAddWaitEventCmd == nullptr) {
        DISP_TRACE(kTraceCmdq, "%s %d, NULL CmdqInf\n");
        return true;
    }
    // Context 0 waits for the interrupt of display 0, and every other id for that of display 1.
    const CmdqEvent event = context.id == 0 ? kCmdqEventDisp0Int : kCmdqEventDisp1Int;
    if (context.queue->CmdqAddWaitEventCmd(context.queue, event) != 0) {
        DISP_ERROR("%s %d, CmdqAddWaitEventCmd Fail\n");
        return false;
    }
    return true;
}

bool HalDispUtilityAddDelayCmd(CmdqContext& context, u16 microseconds) {
    DISP_TRACE(kTraceCmdq, "%s %d, DelayCmd Time [%d]\n", microseconds);
    if (!HasQueue(context) || context.queue->CmdDelay == nullptr) {
        return false;
    }
    if (context.queue->CmdDelay(context.queue, microseconds * kNsPerUs) != 0) {
        DISP_ERROR("%s %d, CmdDelay Fail\r\n");
        return false;
    }
    return true;
}

void HalDispUtilityW2BYTEMSKDirectCmdqWrite(CmdqContext& context) {
    // Held until the counts are back at zero, so nobody who takes the mutex can add to the tables
    // while they are played.
    const Guard guard(context.mutex);
    // Commands alone do not start a flush. They stay in their table and go out with the next
    // writes.
    if (context.writeCount == 0) {
        return;
    }
    if (Collects(context) && TakesBatches(context.queue)) {
        DISP_TRACE(kTraceCmdq, "%s %d, Use Cmdq_%d \n", context.id);
        Play(context, QueuePlayer{context});
    } else {
        DISP_TRACE(kTraceCmdq, "%s %d, Use RIU\n");
        Play(context, CpuPlayer{});
    }
    // Cleared even when a batch was lost, so dropped writes are not tried again by the next flush.
    context.writeCount = 0;
    context.commandCount = 0;
}

}  // namespace vemo::disp
