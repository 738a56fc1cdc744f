#include "ge/drv/services.h"

#include "ge/drv/unsupported.h"
#include "ge/hal/blender.h"
#include "ge/hal/geometry.h"

namespace vemo::ge {
namespace {

enum TranslationMode : u32 { kTranslateSource = 1, kTranslateDestination = 2, kTranslateBoth = 3 };

void SetWhenIdle(GeDrvContext& drv, Setting setting) {
    GE_WaitIdle(drv.hal);
    Registers(drv).Set(setting);
}

// A command may be under way, and whether that found the engine hung is for it alone to report.
Status ControlInterrupt(GeDrvContext& drv, void (*action)(GeHalContext&)) {
    const bool wasHung = drv.hal.hung;
    action(drv.hal);
    if (!drv.hal.hung) {
        return Status::Ok;
    }
    drv.hal.hung = wasHung;
    return Status::Failed;
}

void Suspend(GeDrvContext& drv) {
    const ShadowBank registers = Registers(drv);
    drv.suspended = {.switches = registers.Read(reg::kSwitches),
                     .queueAddress = registers.Get(reg::kQueueAddress),
                     .conversionAndUnits = registers.Read(reg::kConversionAndUnits),
                     .queueSizeAndDfbOperations = registers.Read(reg::kQueueSizeAndDfbOperations)};
}

void Resume(GeDrvContext& drv) {
    const ShadowBank registers = Registers(drv);
    registers.Write(reg::kSwitches, drv.suspended.switches);
    for (u32 write = 0; write < kQueueAddressWrites; ++write) {
        registers.Set(reg::kQueueAddress, drv.suspended.queueAddress);
    }
    registers.Write(reg::kConversionAndUnits, drv.suspended.conversionAndUnits);
    registers.Write(reg::kQueueSizeAndDfbOperations, drv.suspended.queueSizeAndDfbOperations);
    GE_Init(drv.hal, GfxConfig{});
    GE_InitCtxHalPalette(drv.hal);
    GE_SetActiveCtrlMiu1(drv.hal);
}

}  // namespace

void KDrv_GE_EnableVCmdQueue(GeDrvContext& drv, bool enable) {
    SetWhenIdle(drv, reg::kVirtualQueueOn(enable));
}

Status KDrv_GE_SetVCmdBuffer(GeDrvContext& drv, QueueBuffer buffer) {
    GE_WaitIdle(drv.hal);
    return GE_SetVCmdBuffer(drv.hal, buffer);
}

void KDrv_GE_SetVCmd_W_Thread(GeDrvContext& drv, u8 value) {
    SetWhenIdle(drv, reg::kQueueWriteThread(value));
}

void KDrv_GE_SetVCmd_R_Thread(GeDrvContext& drv, u8 value) {
    SetWhenIdle(drv, reg::kQueueReadThread(value));
}

void KDrv_GE_SetTAGID(GeDrvContext& drv, u16 tag) {
    WriteTag(drv.hal, tag);
}

u16 KDrv_GE_GetTAGID(GeDrvContext& drv) {
    return Registers(drv).Read(reg::kTag);
}

void KDrv_GE_WaitTAGID(GeDrvContext& drv, u16 tag) {
    GE_WaitTAGID(drv.hal, tag);
}

u16 KDrv_GE_GetNextTAGID(GeDrvContext& drv, bool advance) {
    return GE_GetNextTAGID(drv.hal, advance);
}

u16 KDrv_GE_SetNextTAGID(GeDrvContext& drv) {
    const u16 tag = GE_GetNextTAGID(drv.hal, true);
    WriteTag(drv.hal, tag);
    return tag;
}

bool KDrv_GE_TagFinish(GeDrvContext& drv, u16 tag) {
    return GE_Tag_Finish(drv.hal, tag);
}

Status KDrv_GE_EnableInterrupt(GeDrvContext& drv) {
    return ControlInterrupt(drv, GE_Enable_INT);
}

Status KDrv_GE_DisableInterrupt(GeDrvContext& drv) {
    return ControlInterrupt(drv, GE_Disable_INT);
}

Status KDrv_GE_ClearInterrupt(GeDrvContext& drv) {
    return ControlInterrupt(drv, GE_Clear_INT);
}

bool KDrv_GE_SupportInterrupt() {
    return true;
}

u32 KDrv_GE_GetIsrNum() {
    return GE_GetIsrNum();
}

void KDrv_GE_SetClock(GeDrvContext& drv, bool on) {
    GE_WaitIdle(drv.hal);
    GE_SetClock(drv.hal, on);
}

void KDrv_GE_PowerOff(GeDrvContext& drv) {
    GE_WaitIdle(drv.hal);
}

void KDrv_GE_SetPowerState(GeDrvContext& drv, u32 state) {
    if (state == GFX_POWER_SUSPEND) {
        Suspend(drv);
    } else if (state == GFX_POWER_RESUME) {
        Resume(drv);
    }
}

// The registers keep bits 0 to 30 of each bound, and those are compared, not only the low 27 bits: a range across a
// 128 MiB boundary is kept, and one whose kept end lies below its start is refused. A guard that is set must also be
// held whole: bounds that differ above bit 30 would leave the engine a range other than the one asked (2 GiB or more
// cut to a sliver), so they are refused before any register is written. Lifting a guard writes no bound, and such
// bounds do not stop it.
Status KDrv_GE_WriteProtect(GeDrvContext& drv, const WriteProtection& protection) {
    constexpr u32 kHeldBitCount = 31;
    constexpr u64 kHeldBits = (u64{1} << kHeldBitCount) - 1;
    const bool inverted = (protection.end & kHeldBits) < (protection.start & kHeldBits);
    const bool cut =
        protection.mode != GFX_PROTECT_OFF && protection.start >> kHeldBitCount != protection.end >> kHeldBitCount;
    return inverted || cut ? Status::Failed : GE_WriteProtect(drv.hal, protection);
}

void KDrv_GE_SetBurstMiuLen(GeDrvContext& drv, bool enable, u32 length) {
    HAL_GE_SetBurstMiuLen(drv.hal, enable, length);
}

void BeginTranslation(GeDrvContext& drv) {
    const TranslationTable& table = drv.translation;
    KDrv_GE_SetTLBMode(drv, table.mode);
    if (table.flushPending) {
        KDrv_GE_TLBFlushTable(drv, true);
    }
    if (table.mode == kTranslateSource || table.mode == kTranslateBoth) {
        KDrv_GE_SetTLBSrcBaseAddr(drv, table.sourceBase);
    }
    if (table.mode == kTranslateDestination || table.mode == kTranslateBoth) {
        KDrv_GE_SetTLBDstBaseAddr(drv, table.destinationBase);
    }
}

void EndTranslation(GeDrvContext& drv) {
    if (drv.translation.flushPending) {
        KDrv_GE_TLBFlushTable(drv, false);
        drv.translation.flushPending = false;
    }
}

}  // namespace vemo::ge
