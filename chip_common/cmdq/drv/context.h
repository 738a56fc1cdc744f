// What the driver knows about each engine.
#pragma once

#include <array>

#include "base/atomic.h"
#include "base/sync.h"
#include "base/thread.h"
#include "cmdq/drv/forbidden_tags.h"
#include "cmdq/drv/ring.h"
#include "cmdq/hal/control.h"

namespace vemo::cmdq {

constexpr s32 kOk = 0;
constexpr s32 kFailed = -1;

// A stretch of command memory, as the hardware and as the CPU see it.
struct CommandMemory {
    BusAddr bus{};
    u8* virt = nullptr;
    u32 size = 0;

    constexpr CommandMemory After(u32 bytes) const { return {bus + bytes, virt + bytes, size - bytes}; }
};

// How far the ring has been handed to the engine since its last reset. The pointers count lines.
struct Progress {
    // Until the first kick-off, the engine's read pointer means nothing.
    bool bFirstFireDone = false;
    u32 hardwareRead = 0;
    u32 fire = 0;
    u32 previousFire = 0;
    // Commands queued since the last kick-off.
    u32 currentCount = 0;
};

}  // namespace vemo::cmdq

// Contexts are never freed, so a stale copy of a service record still finds `bUsed` to look at.
struct CmdqPrivData {
    // Set while the engine is brought up and shut down, under the service mutex.
    bool bUsed = false;
    bool bForceRIU = false;
    u32 engine = 0;
    vemo::cmdq::Mode mode{};
    vemo::cmdq::CommandMemory memory;
    vemo::Slot<vemo::Irq> irq;
    std::array<char, sizeof "cmdq0"> irqName{};

    vemo::Atomic<CmdqErrorCallback> errorCallback;
    // The register cannot be asked for this: it reads "all masked" while the engine is in a delay.
    vemo::Atomic<u16> interruptMask;

    // Guards the rest. Interrupt handlers and /proc read it without, for printing only.
    vemo::Mutex lock;
    vemo::cmdq::Ring ring;
    vemo::cmdq::Progress progress;
    vemo::cmdq::ForbiddenTags forbiddenTags;
};

namespace vemo::cmdq {

extern constinit std::array<CmdqPrivData, kCmdqEngineCount> gContexts;

// Null unless the engine exists and has been brought up.
inline CmdqPrivData* FindContext(u32 engine) {
    return engine < gContexts.size() && gContexts[engine].bUsed ? &gContexts[engine] : nullptr;
}

template <typename Action>
void ForEachUsedContext(Action action) {
    for (CmdqPrivData& context : gContexts) {
        if (context.bUsed) {
            action(context);
        }
    }
}

}  // namespace vemo::cmdq
