/*
 * Shares the one engine among the contexts: it gives each a slot in the table, lets fires through
 * in turn and stops the clocks when no work is left. A fire takes the fire lock, switches the
 * clocks on, hands the job to the engine layer and then queues its commands, if it has a queue. A
 * serial fire leaves the lock taken, and JpeDevUnlockAfterEncDone gives it back, so each such fire
 * needs its collection before the next can start.
 */
#include "jpe/drv/device.h"

#include "jpe/drv/command_queue.h"
#include "jpe/drv/context.h"

constinit u16 g_parallel_chn_inq = 1;

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jdev;

// Needs the clocks' lock. They stop only when no job is left.
void JpeDevPowerOn(JpeDevice& device, bool on) {
    if (on) {
        if (!device.clocks.on) {
            VEN_DEBUG(kLog, "%s, power on", __func__);
            JpeDevClkOn(device.clocks, true);
        }
        return;
    }
    // Only the answer for the engine as a whole matters here, so no context is named: a job of any
    // context keeps the clocks running.
    const bool idle = !JpeDevCheckIosStatus(device, JpeIos::kNoContext).anyEncoding;
    if (clk_gating != 0 && idle && device.clocks.on) {
        VEN_DEBUG(kLog, "%s, power off", __func__);
        JpeDevClkOn(device.clocks, false);
    }
}

void PowerOffIfIdle(JpeDevice& device) {
    const Guard guard(device.clocksLock);
    JpeDevPowerOn(device, false);
}

s32 PowerOnAndFire(JpeDevice& device, JobProgram& program) {
    const Guard guard(device.clocksLock);
    JpeDevPowerOn(device, true);
    return device.ios->_EncFire(program);
}

// The commands are queued under the fire lock too, so that jobs run whole and in the order of their numbers.
s32 Fire(JpeDevice& device, JobProgram& program) {
    if (PowerOnAndFire(device, program) != kOk) {
        return kFailed;
    }
    if (program.queue != nullptr && !QueueCommands(*program.queue, *program.commands)) {
        // The engine layer has the job by now, but its commands did not all get into the queue, so
        // the job is taken back before the caller hears of the failure.
        device.ios->Withdraw(*program.job);
        return VEMO_CODEC_ERR_NO_ROOM;
    }
    return kOk;
}

}  // namespace

s32 JpeDevRegister(JpeDevice& device, JpeContext& context) {
    const Guard guard(device.contextsLock);
    // The lowest free slot is taken: with 0 and 2 in use, the new context gets id 1. An id comes
    // into use again after its context has left.
    const auto slot = std::ranges::find(device.contexts, nullptr);
    if (slot == device.contexts.end()) {
        return kFailed;
    }
    context.device = &device;
    context.id = static_cast<u32>(slot - device.contexts.begin());
    *slot = &context;
    return static_cast<s32>(context.id);
}

void JpeDevUnregister(JpeDevice& device, JpeContext& context) {
    const Guard guard(device.contextsLock);
    device.contexts[context.id] = nullptr;
}

bool HasContexts(JpeDevice& device) {
    const Guard guard(device.contextsLock);
    return std::ranges::any_of(device.contexts, [](const JpeContext* context) { return context != nullptr; });
}

s32 JpeDevLockAndFire(JpeDevice& device, JobProgram& program) {
    device.fireLock.Lock();
    const bool serial = g_parallel_chn_inq == 0 || program.queue == nullptr;
    // Set before the engine layer gets the job, since another thread may collect the picture
    // before this call returns.
    program.job->holdsFireLock = serial;
    const s32 result = Fire(device, program);
    if (result != kOk) {
        PowerOffIfIdle(device);
    }
    // A failed fire has no collection that could unlock, and a parallel one does not keep others
    // waiting. Only a serial fire that succeeded returns with the lock taken.
    if (result != kOk || !serial) {
        device.fireLock.Unlock();
    }
    return result;
}

CollectedJob JpeDevUnlockAfterEncDone(JpeDevice& device, u32 contextId) {
    const CollectedJob collected = device.ios->_EncDone(contextId);
    PowerOffIfIdle(device);
    if (collected.heldFireLock) {
        device.fireLock.Unlock();
    }
    return collected;
}

EngineProgress JpeDevCheckIosStatus(JpeDevice& device, u32 contextId) {
    return device.ios->_CheckStatus(contextId);
}

InterruptResult JpeDevGetEngStatus(JpeDevice& device) {
    const InterruptResult result = device.ios->_IsrFunc();
    ++device.interrupts.all;
    if (result.state == EngineState::Done) {
        ++device.interrupts.done;
        device.statistics.OnDoneInterrupt();
    } else if (result.state == EngineState::BufferFull) {
        ++device.interrupts.bufferFull;
    } else if (result.state == EngineState::Dropped) {
        ++device.interrupts.ringFull;
    }
    return result;
}

s32 JpeDevAddOutBuff(JpeDevice& device, u32 address, u32 size) {
    const EngineState state = device.ios->State();
    // More output room is accepted only in these two states. In any other the buffer is refused
    // and the engine layer is not called.
    if (state != EngineState::BufferFull && state != EngineState::ResetDone) {
        VEN_ERROR(kLog, "add outbuffer ignore, status = %d ", Raw(state));
        return kFailed;
    }
    return device.ios->_AddOutBuff(address, size);
}

s32 JpeDevEncodeCancel(JpeDevice& device) {
    return device.ios->_EncCancel();
}

}  // namespace vemo::jpe
