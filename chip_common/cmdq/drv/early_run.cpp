/*
 * Starts a ready-made command list on an engine in direct mode and tracks whether its end has been
 * seen. The list's last line is overwritten with a write of an end mark to the engine's dummy
 * register, which AwaitEarlyRun polls for. A bit for each engine in gPending links start, stop and
 * waiting: starting sets it, and a stop or a sighted end mark clears it.
 */
#include "cmdq/drv/early_run.h"

#include "base/math.h"
#include "base/memory.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/poll_timer.h"
#include "cmdq/hal/trace.h"
#include "cmdq/hal/trigger.h"

namespace vemo::cmdq {
namespace {

// What the end of the list writes to the engine's dummy register.
constexpr u16 kEndMark = 0xA55A;

// With the sleep below, 10,000 polls of 1000 µs make at least 10 s.
constexpr u32 kEndPolls = 10'000;
constexpr u32 kEndPollUs = 1000;
constexpr u32 kTriggerClearRounds = 3;

// A bit for each engine whose early run nobody has seen the end of.
constinit Atomic<u32> gPending;
constinit bool gBanksSet = false;

bool IsPending(u32 engine) {
    return (gPending.Load() & 1u << engine) != 0;
}

void SetBanksOnce() {
    // Only the first call finds false here and goes on; it sets the banks of all engines, not just
    // the one being started.
    if (std::exchange(gBanksSet, true)) {
        return;
    }
    for (u32 engine = 0; engine < kCmdqEngineCount; ++engine) {
        HAL_CMDQ_SetBank(engine, CAM_BUS_BASE);
    }
    KDrvCmdqSetEngineNumber(kCmdqEngineCount);
}

// Puts the end mark into the list's last line and makes the whole list visible to the engine.
bool SealList(u32 engine, BusAddr list, u32 size) {
    auto* bytes = static_cast<u8*>(CamOsPhyMemMap(PhysicalOf(list), size, true));
    if (bytes == nullptr) {
        return false;
    }
    const Command endMark = Command::Write(HAL_CMDQ_Get_Dummy_Register_RiuAddr(engine), kEndMark);
    // The mark replaces the first command of the last 16-byte line: in a list of 64 bytes it lies
    // at offset 48, and bytes 56 to 63 stay as they were. The list's holder must leave that line
    // free.
    std::memcpy(bytes + size - kLineBytes, &endMark, sizeof endMark);
    CamOsMemFlush(bytes, size);
    CamOsPhyMemUnMap(bytes, size);
    return true;
}

}  // namespace

s32 KDrvCmdqDirectModeEarlyRun(u32 engine, BusAddr list, u32 size) {
    // Size 0 would pass the alignment test, and the end mark would then land in front of the list.
    if (size < kLineBytes || !IsAligned(size, kLineBytes)) {
        CamOsPrintf(CMDQ_MAGENTA("CMDQ Buffer Size not Align!!") "\n");
        return kFailed;
    }
    SetBanksOnce();
    ReadEngineClock(engine);
    if (!PrepareEngine(engine, Mode::Direct) || !SealList(engine, list, size)) {
        return kFailed;
    }
    HAL_CMDQ_Set_Start_Pointer(engine, LineOf(list));
    HAL_CMDQ_Set_End_Pointer(engine, LineOf(list + size));
    // Set before the start, so that nobody who asks once the engine runs is told that there is no
    // early run.
    gPending.SetBits(1u << engine);
    HAL_CMDQ_Start(engine);
    return kOk;
}

void KDrvCmdqDirectModeEarlyRunStop(u32 engine) {
    for (u32 round = 0; round < kTriggerClearRounds; ++round) {
        HAL_CMDQ_Clear_TiggerBusIrq(engine, kAllBits);
    }
    HAL_CMDQ_Reset(engine);
    // Cleared after the reset, so a sleeper in AwaitEarlyRun is not let go while the engine may
    // still be running.
    gPending.ClearBits(1u << engine);
}

bool KDrvCmdqEarlyRunIsIdle(u32 engine) {
    // Seeing the engine idle does not clear the pending bit; AwaitEarlyRun or a stop does that.
    return !IsPending(engine) || HAL_CMDQ_Read_Idle_Done(engine);
}

bool AwaitEarlyRun(u32 engine, const char* caller) {
    if (!IsPending(engine)) {
        return true;
    }
    for (u32 poll = 0; poll < kEndPolls; ++poll) {
        if (HAL_CMDQ_Read_Dummy_Register(engine) == kEndMark) {
            CamOsPrintf("[%s] CMDQ reg=0x%X, EarlyInit done \n", caller, kEndMark);
            gPending.ClearBits(1u << engine);
            return true;
        }
        // Another thread may have stopped the run during the sleep, in which case the mark may
        // never come.
        if (!IsPending(engine)) {
            CamOsPrintf("Early run is stop by KDrvCmdqDirectModeEarlyRunStop \n");
            return true;
        }
        CamOsUsSleep(kEndPollUs);
    }
    // The bit stays set after a time-out, so a later call waits anew.
    CamOsPrintf(CMDQ_MAGENTA("CMDQ %d early run not finish!!") "\n", engine);
    return false;
}

s32 KDrvCmdqAddByteModeCmd(u32 engine, bool byteMode, u8 command[kCmdqCommandBytes]) {
    CmdqMaskedWrite bridge{};
    if (!HAL_CMDQ_Get_Reg_Bridge(engine, byteMode, bridge)) {
        return kFailed;
    }
    const Command write = Command::Write(bridge.address, bridge.value, bridge.mask);
    // Copied bytewise, since a u8 array need not be aligned for a Command. On failure above, the
    // caller's bytes are left untouched.
    std::memcpy(command, &write, sizeof write);
    return 1;
}

}  // namespace vemo::cmdq
