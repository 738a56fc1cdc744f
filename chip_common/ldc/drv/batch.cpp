/*
 * Hands the register writes that an instance has collected to a command queue as one batch. Room
 * is awaited once, for the writes and the single commands after them; then the writes, the block's
 * start, the wait for the engine and the block's end go in, in that order. The steps are chained,
 * so a refusal ends the batch, and nothing here takes back what was queued before it.
 */
#include "ldc/drv/batch.h"

#include "base/time.h"
#include "ldc/hal/log.h"

namespace vemo::ldc {
namespace {

// Asked for on top of the writes, to cover what SendBatch queues after them.
constexpr u32 kSingleCommands = 10;
constexpr u32 kRoomAttempts = 1000;
constexpr u32 kRoomPauseUs = 2000;

// An engine that has timed out never drains its ring.
void ResetIfStuck(CmdqInterface& queue) {
    u32 status = 0;
    queue.ReadStatusCmdq(&queue, &status);
    if ((status & kCmdqStatusErrorMask) != 0) {
        LDC_ERROR("CmdQ Status [%x] Error!", status);
        queue.CmdqResetEngine(&queue);
    }
}

// Tries up to 1000 times with 2000 us between, so a ring that stays full costs about two seconds
// before the answer is false. The caller must be able to sleep.
bool WaitForRoom(CmdqInterface& queue, u32 commands) {
    for (u32 attempt = 1; attempt <= kRoomAttempts; ++attempt) {
        if (queue.CheckBufAvailable(&queue, commands) != 0) {
            return true;
        }
        ResetIfStuck(queue);
        LDC_ERROR("CmdQ Busy! RetryCnt [%d]", attempt);
        CamOsUsSleep(kRoomPauseUs);
    }
    LDC_ERROR("CmdQ Busy! [%d]ms Time Out!", kRoomAttempts * kRoomPauseUs / kUsPerMs);
    return false;
}

bool QueueWrites(CmdqInterface& queue, std::span<const CmdqWrite> writes) {
    const u32 count = static_cast<u32>(writes.size());
    if (!WaitForRoom(queue, count + kSingleCommands)) {
        return false;
    }
    // With the room confirmed, 0 comes from a record in force mode, which has written them all.
    const u32 queued = queue.WriteRegCmdqMulti(&queue, writes.data(), count);
    return queued == count || queued == 0;
}

bool QueueWait(CmdqInterface& queue) {
    const s32 result = queue.CmdqAddWaitEventCmd(&queue, kCmdqEventLdcTrig);
    if (result < 0) {
        LDC_ERROR("VEMO_CMDQ_CmdqAddWaitEventCmd Fail [%d]", result);
    }
    return result >= 0;
}

}  // namespace

bool SendBatch(const LdcInstance& instance, CmdqInterface& queue) {
    const CommandBuffer& commands = instance.commands;
    if (commands.HasOverflowed()) {
        LDC_ERROR("CmdQ CurLen [%d] Overflow Max [%d]", commands.Offered(), CommandBuffer::kCapacity);
        return false;
    }
    // Start and end carry the same number, read once here, so SetFence must have run before the
    // trigger.
    const u32 fence = instance.statistics.blockFence;
    return QueueWrites(queue, commands.Entries()) && QueueBlockStarted(queue, instance.index, fence) &&
           QueueWait(queue) && QueueBlockFinished(queue, fence);
}

}  // namespace vemo::ldc
