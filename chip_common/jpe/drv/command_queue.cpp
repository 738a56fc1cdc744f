/*
 * Passes a finished command list or a barrier to the upper layer's queue through the queue's own
 * callbacks. Room for the whole list is asked for once, before the first command goes in. The
 * single commands then follow one by one in their order, and the batch goes last in one call. The
 * first step that fails skips the rest.
 */
#include "jpe/drv/command_queue.h"

#include "jpe/drv/common.h"
#include "jpe/hal/job.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jenc;

constexpr u32 kRoomRequests = 100;
// The queue leaves a trace of each poll in front of it.
constexpr u32 kSlotsPerPoll = 6;
constexpr u32 kBarrierSlots = 15;

bool AwaitRoom(CmdqInterface& queue, u32 slots) {
    const auto hasRoom = [&] { return queue.CheckBufAvailable(&queue, slots) != 0; };
    if (Retry(kRoomRequests, hasRoom, [] {})) {
        return true;
    }
    VEN_ERROR(kLog, "VEMO_CMDQ_CheckBufAvailable fail");
    return false;
}

bool QueueSingles(CmdqInterface& queue, std::span<const CommandList::Single> commands) {
    for (u32 index = 0; const auto& [address, data, pollMask] : commands) {
        VEN_DEBUG(kLog, "WriteReg(no.%d)    0x%08X  0x%04X  0x%04X", index, CpuAddress(address), data, pollMask);
        const s32 result = pollMask == 0 ? queue.WriteRegCmdq(&queue, address, data)
                                         : queue.CmdqPollRegBits(&queue, address, data, pollMask, true);
        if (result != 0) {
            return false;
        }
        ++index;
    }
    return true;
}

bool QueueBatch(CmdqInterface& queue, std::span<const CmdqWrite> writes) {
    const u32 queued = queue.WriteRegCmdqMulti(&queue, writes.data(), static_cast<u32>(writes.size()));
    // A record in force mode has written them all and answers 0. Unlike one that refuses, it holds no commands.
    return queued == writes.size() || (queued == 0 && queue.GetCurrentCmdqNumber(&queue) == 0);
}

}  // namespace

bool QueueCommands(CmdqInterface& queue, const CommandList& commands) {
    VEN_DEBUG(kLog, "u32RegCmdLen %d, u32RegMultiCmdLen %d", commands.Count(),
              static_cast<u32>(commands.Batch().size()));
    // The sum takes Count() to hold one slot for each poll already, so a poll adds only the other
    // 5. A list that counts 10 commands, 2 of them polls, needs 10 + 2 * 5 = 20 slots.
    const u32 slots = commands.Count() + commands.PollCount() * (kSlotsPerPoll - 1);
    return AwaitRoom(queue, slots) && QueueSingles(queue, commands.Singles()) && QueueBatch(queue, commands.Batch());
}

bool QueueBarrier(CmdqInterface& queue) {
    return AwaitRoom(queue, kBarrierSlots) && hal::QueueBarrier(queue);
}

}  // namespace vemo::jpe
