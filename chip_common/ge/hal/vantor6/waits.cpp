// Waiting for the engine, and what is done when it does not answer.
#include <algorithm>

#include "base/time.h"
#include "ge/hal/engine.h"

namespace vemo::ge {
namespace {

constexpr u32 kPollsPerTimeout = 0x80000;
constexpr u32 kTimeoutsBeforeReset = 11;
constexpr u32 kMostResets = 3;
constexpr u32 kFifoEntries = 8;
constexpr u32 kSmallestQueueEntries = 512;
constexpr u32 kRegistersPerDumpLine = 8;

void ResetHungEngine(const GeHalContext& hal) {
    const Bank engine = Hardware(hal);
    const u16 pipeline = engine.Read(reg::kPipeline);
    const u16 switches = engine.Read(reg::kSwitches);
    engine.Write(reg::kPipeline, 0);
    engine.Write(reg::kSwitches, 0);
    engine.Write(reg::kPipeline, pipeline);
    engine.Write(reg::kSwitches, switches);
}

template <typename Condition, typename Report>
void Poll(GeHalContext& hal, Condition condition, Report reportTimeout) {
    for (u32 timeout = 0; !hal.hung && !Retry(kPollsPerTimeout, condition, [] {}); ++timeout) {
        reportTimeout(timeout);
        if (timeout == kTimeoutsBeforeReset + kMostResets) {
            hal.hung = true;
        } else if (timeout >= kTimeoutsBeforeReset) {
            GE_DumpRegs(hal);
            ResetHungEngine(hal);
        }
    }
}

[[gnu::noinline]] void WaitForVirtualQueue(GeHalContext& hal, u32 count) {
    const Bank engine = Hardware(hal);
    const u32 capacity = kSmallestQueueEntries << engine.Get(reg::kQueueSize);
    const u32 wanted = std::min(count, capacity);
    Poll(
        hal, [=] { return engine.Get(reg::kFifoFree) >= wanted; },
        [=](u32 timeout) {
            CamOsPrintf("[GE] V0 Wait command queue: %d : %x, %x\n", timeout, engine.Get(reg::kFifoFree), wanted);
        });
    Poll(
        hal, [=] { return engine.Get(reg::kQueuePending) < capacity - wanted; },
        [=](u32 timeout) {
            CamOsPrintf("[GE] Wait VCMQ : %d : %x, %x \n", timeout, engine.Get(reg::kQueuePending), wanted);
        });
}

[[gnu::noinline]] void WaitForFifo(GeHalContext& hal, u32 wanted) {
    const Bank engine = Hardware(hal);
    Poll(
        hal, [=] { return engine.Get(reg::kFifoFree) >= wanted; },
        [=](u32 timeout) {
            CamOsPrintf("[GE] Wait command queue: %d : %x, %x \n", timeout, engine.Get(reg::kFifoFree), wanted);
        });
}

}  // namespace

// Every register write comes through here, and nearly always finds room: so the waiting itself is kept out of line.
void GE_WaitCmdQAvail(GeHalContext& hal, u32 count) {
    const u32 wanted = std::min(count, kFifoEntries);
    if (Hardware(hal).Get(reg::kVirtualQueueOn)) {
        WaitForVirtualQueue(hal, count);
    } else if (Hardware(hal).Get(reg::kFifoFree) < wanted) {
        WaitForFifo(hal, wanted);
    }
}

void GE_WaitIdle(GeHalContext& hal) {
    const Bank engine = Hardware(hal);
    Registers(hal).Write(reg::kTag, hal.shared->nextTag);
    GE_WaitCmdQAvail(hal, kFifoEntries);
    Poll(
        hal, [=] { return engine.Get(reg::kState) == reg::kStateIdle; },
        [=](u32 timeout) { CamOsPrintf("[GE] Wait Idle: %u : %x\n", timeout, engine.Get(reg::kFifoFree)); });
    Poll(
        hal, [=] { return !engine.Get(reg::kBusy); },
        [=](u32 timeout) { CamOsPrintf("[GE] Wait Busy: %d : %x\n", timeout, engine.Get(reg::kFifoFree)); });
}

void GE_DumpRegs(const GeHalContext& hal) {
    CamOsPrintf("Dump GE register:\n");
    for (u32 index = 0; index < kRegisterCount; ++index) {
        if (index % kRegistersPerDumpLine == 0) {
            CamOsPrintf("    \n");
            CamOsPrintf("h%02x    ", index);
        }
        CamOsPrintf("%04x ", Hardware(hal).Read(Reg::AtIndex(index)));
    }
    CamOsPrintf("    \n");
}

}  // namespace vemo::ge
