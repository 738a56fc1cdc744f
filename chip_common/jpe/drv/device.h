// The one device: the engine, its clocks, and the contexts that share them.
//
// Locks are taken in this order: a context's `firing`, `fireLock`, `contextsLock`, a context's `lock`, `clocksLock`,
// the engine's. So nobody waits for the fire lock with a lock that the collection of a picture needs.
#pragma once

#include "jpe/drv/clocks.h"
#include "jpe/drv/ios.h"
#include "jpe/drv/statistics.h"

struct JpeDevice : vemo::Pinned {
    struct InterruptCounts {
        u32 all;
        u32 done;
        u32 bufferFull;
        u32 ringFull;
    };

    JpeDevice() { fireLock.Reset(1); }

    u32 users = 0;
    u32 irq = 0;
    vemo::jpe::Counted<vemo::jpe::JpeIos> ios;

    // Held while a picture is fired; in serial mode until it is collected, perhaps by another thread.
    vemo::Semaphore fireLock;

    // Keeps the clocks from stopping between a fire's switching them on and its job's joining the queue.
    vemo::Mutex clocksLock;
    vemo::jpe::JpeClocks clocks;

    // A context in the table stays alive for whoever holds the lock. Its slot is its id.
    vemo::Mutex contextsLock;
    std::array<JpeContext*, vemo::jpe::kMostContexts> contexts{};

    InterruptCounts interrupts{};
    vemo::jpe::Statistics statistics;
};

namespace vemo::jpe {

// VEMO_JPE_CreateDevice as the probe calls it, the one caller that may make the device.
u32 JpeDevCreateAtProbe(JpeDevice** device);

// Answers the context's id, or kFailed.
s32 JpeDevRegister(JpeDevice& device, JpeContext& context);
void JpeDevUnregister(JpeDevice& device, JpeContext& context);
bool HasContexts(JpeDevice& device);

// Waits for its turn and fires. On failure, which is kFailed or VEMO_CODEC_ERR_NO_ROOM, the device is as it was.
s32 JpeDevLockAndFire(JpeDevice& device, JobProgram& program);
CollectedJob JpeDevUnlockAfterEncDone(JpeDevice& device, u32 contextId);

EngineProgress JpeDevCheckIosStatus(JpeDevice& device, u32 contextId);
// Serves and counts an interrupt.
InterruptResult JpeDevGetEngStatus(JpeDevice& device);
s32 JpeDevAddOutBuff(JpeDevice& device, u32 address, u32 size);
s32 JpeDevEncodeCancel(JpeDevice& device);

}  // namespace vemo::jpe
