/*
 * Attaches a context to its shared state and starts the engine. GE_Init_HAL_Context must come
 * first because it wipes the context; the chip properties and window bases follow, and then
 * GE_Init. A virtual queue that is already on means that the engine is running, so GE_Init skips
 * the cold start and only repeats the common settings. The window base and the first-start flag
 * are held once for all contexts.
 */
#include "base/log.h"
#include "base/memory.h"
#include "ge/hal/engine.h"
#include "ge/hal/services.h"

namespace vemo::ge {
namespace {

constexpr Setting kResetValues[] = {
    reg::kEngineOn(true),    {reg::kThreads, 0},        reg::kLinePatternRestart(true),
    reg::kStretchKeyType(1), reg::kAlphaOfSetBit(0xFF),
};

constinit u32 _gGE_PM_MapBase = 0;
constinit bool gStartedBefore = false;

Bank Window() {
    return Bank::AtAddress(AddressOfCpu(_gGE_PM_MapBase));
}

void StartFromCold(GeHalContext& hal, const GfxConfig& config) {
    const ShadowBank registers = Registers(hal);
    const u32 format = HardwareFormat(GFX_FORMAT_ARGB1555);
    registers.Set(reg::kCommandFifoOn, true);
    registers.Store(reg::kSource.format(format) | reg::kDestination.format(format));
    // Without a usable buffer the engine runs on its command FIFO alone. With one, the buffer is
    // set before the queue is switched on.
    if (const std::optional<QueueBuffer> queue = QueueBufferOf(config)) {
        GE_SetVCmdBuffer(hal, *queue);
        registers.Set(reg::kVirtualQueueOn, true);
    }
    GE_ResetState(hal);
}

}  // namespace

void GE_Init_HAL_Context(GeHalContext& hal, GeSharedContext& shared, bool clearShared) {
    Clear(hal);
    hal.shared = &shared;
    // Only for the first user of the shared context: clearing it later would restart the tags and
    // forget the switches that others rely on. Tags start at 1, as GE_GetNextTAGID never wraps to
    // 0.
    if (clearShared) {
        shared.writeThrough = false;
        shared.switches = 0;
        shared.nextTag = 1;
    }
}

void GE_Chip_Proprity_Init(GeHalContext& hal) {
    hal.chip = &g_GeChipPro;
}

void GE_Set_IOMap_Base(GeHalContext& hal, u32 base) {
    hal.windowBase = base;
    // Kept outside the context as well for Window(), which has no context to ask; the last base
    // set counts.
    _gGE_PM_MapBase = base;
}

void GE_Set_IOMap_Base2(GeHalContext& hal, u32 base) {
    hal.secondWindowBase = base;
}

void GE_ResetState(GeHalContext& hal) {
    GE_WaitIdle(hal);
    for (const Setting& setting : kResetValues) {
        Registers(hal).Store(setting);
    }
}

void GE_Init(GeHalContext& hal, const GfxConfig& config) {
    const ShadowBank registers = Registers(hal);
    GE_WaitIdle(hal);
    Window().Set(reg::kClockGated, false);
    if (registers.Get(reg::kVirtualQueueOn)) {
        CamOsPrintf(" warning!!! Virtual Command queue has been activated!! \n");
    } else {
        StartFromCold(hal, config);
    }

    registers.Set(reg::kThreadsAtStartUp);
    registers.Set(reg::kDynamicClockGate, true);
    registers.Store(reg::kInterruptMask(reg::kBothInterrupts));
    GE_EnableDynaClkGate(hal, true);
    if (!gStartedBefore) {
        GE_Disable_INT(hal);
        // Stays false if the engine hung, so the next start disables the interrupts again.
        gStartedBefore = !hal.hung;
    }
}

// The clock has to run while the engine is switched, so it is released before switching on and
// gated only after switching off.
void GE_SetClock(GeHalContext& hal, bool on) {
    if (on) {
        Window().Set(reg::kClockGated, false);
        Registers(hal).Set(reg::kEngineOn, true);
    } else {
        Registers(hal).Set(reg::kEngineOn, false);
        Window().Set(reg::kClockGated, true);
    }
}

void GE_SetActiveCtrlMiu1(GeHalContext&) {
    Window().Set(reg::kSecondUnitAccess, true);
}

}  // namespace vemo::ge
