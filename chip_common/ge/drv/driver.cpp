/*
 * Brings the engine up and guards drawing with a lock that a context may take several times over.
 * KDrv_GE_Init must succeed before GE_BeginDraw can, and each successful GE_BeginDraw needs its
 * own GE_EndDraw. The shared context remembers which instance drew last, so that an instance
 * taking over can first have its registers restored. GE_Get_Resource and GE_Free_Resource wrap the
 * same pair, and the latter also reports a hang.
 */
#include "ge/drv/driver.h"

#include "base/memory.h"
#include "ge/drv/clocks.h"
#include "ge/drv/messages.h"
#include "ge/drv/os.h"
#include "ge/drv/services.h"
#include "ge/hal/blender.h"

namespace vemo::ge {
namespace {

constexpr u32 kValidMagic = 0x55AABEEF;
constexpr SurfaceSlot kNoSurfaceYet{{.format = GFX_FORMAT_ARGB1555}, Status::Ok};

constinit OsMutex _gstDrvGeMutex;

u32 NextInstanceId(GeSharedContext& shared) {
    // Steps over kNobody when the counter reaches it, so no context is given that id.
    if (++shared.lastInstanceId == kNobody) {
        ++shared.lastInstanceId;
    }
    return shared.lastInstanceId;
}

void SetUpContexts(GeDrvContext& drv, GeSharedContext& shared, const GfxConfig& config) {
    Clear(shared);
    Clear(drv);
    GE_Init_HAL_Context(drv.hal, shared, true);
    GE_Set_IOMap_Base(drv.hal, OSAL_GE_GetMapBase().base);
    GE_Set_IOMap_Base2(drv.hal, OSAL_GE_GetMapBase2().base);
    drv.hal.adjustDownScale = config.adjustDownScale != 0;
    drv.source = kNoSurfaceYet;
    drv.destination = kNoSurfaceYet;
    drv.hkMode = HkMode::On;
    drv.magic = kValidMagic;
    drv.instanceId = NextInstanceId(shared);
    shared.config = config;
    shared.writeThrough = true;
}

bool StartEngine(GeDrvContext& drv, const GfxConfig& config) {
    // With nothing in the shadow yet, this takes over the registers that the engine holds.
    if (!GE_Get_Resource(drv)) {
        return false;
    }
    GE_Init(drv.hal, config);
    GE_InitCtxHalPalette(drv.hal);
    GE_SetActiveCtrlMiu1(drv.hal);
    KDrv_GE_SetVCmd_W_Thread(drv, kDefaultQueueThread);
    KDrv_GE_SetVCmd_R_Thread(drv, kDefaultQueueThread);
    // Set only after the setup above has been written, so that later changes of owner restore from
    // the shadow.
    drv.hal.shared->restoreFromShadow = true;
    return GE_Free_Resource(drv);
}

}  // namespace

constinit GeSharedContext g_drvGECtxShared{};

Status KDrv_GE_Init(GeDrvContext& drv, const GfxConfig& config) {
    // The clocks are switched on before StartEngine works on the registers. A clock that cannot be
    // had is logged but does not end the initialisation.
    DrvDeOsSetClk(kMemoryClockRate);
    SetUpContexts(drv, g_drvGECtxShared, config);
    if (DrvGeOsCreateMutex(_gstDrvGeMutex)) {
        if (StartEngine(drv, config)) {
            g_drvGECtxShared.initialised = true;
            return Status::Ok;
        }
        // Taken down again so that GE_BeginDraw finds no live lock after a failed start.
        DrvGeOsDestroyMutex(_gstDrvGeMutex);
    }
    GE_DRV_PRINT("%s Fail\n", __func__);
    return Status::Failed;
}

void KDrv_GE_Exit(GeDrvContext& drv) {
    // However deeply the calls were nested, the lock was taken once, so one release is enough.
    if (std::exchange(drv.holdCount, 0) > 0) {
        DrvGeOsReleaseMutex(_gstDrvGeMutex);
    }
    CamOsPrintf("##### HAL_GE_exit :%d\n", Raw(Status::Ok));
    DrvGeOsDestroyMutex(_gstDrvGeMutex);
}

Status KDrv_GE_GetConfig(GfxConfig& config) {
    if (!g_drvGECtxShared.initialised) {
        return Status::Failed;
    }
    // The caller's reserved field survives the copy of the whole record.
    const u16 reserved = config.reserved;
    config = g_drvGECtxShared.config;
    config.reserved = reserved;
    return Status::Ok;
}

const ChipProperties* KDrv_GE_Chip_Proprity_Init(GeDrvContext& drv) {
    GE_Chip_Proprity_Init(drv.hal);
    return drv.hal.chip;
}

void KDrv_GE_Reset(GeDrvContext& drv) {
    GE_ResetState(drv.hal);
}

void KDrv_GE_WaitIdle(GeDrvContext& drv) {
    GE_WaitIdle(drv.hal);
}

bool GE_BeginDraw(GeDrvContext& drv) {
    if (drv.magic != kValidMagic || !_gstDrvGeMutex.IsLive()) {
        return false;
    }
    // Only the outermost call takes the lock; a nested one, going from 1 to 2, just counts. The
    // count rises after the lock is obtained, so a failed call needs no GE_EndDraw.
    if (drv.holdCount <= 0 && !DrvGeOsObtainMutex(_gstDrvGeMutex)) {
        GE_DRV_PRINT("\033[0;31m [%s][%d] Obtian GE Mutex Fail \033[m;\n", __func__, __LINE__);
        return false;
    }
    ++drv.holdCount;

    GeSharedContext& shared = *drv.hal.shared;
    // Missed writes are resent in place of a full restore, even if another instance drew last.
    // With neither case the registers already belong to this context and nothing is sent.
    if (drv.hal.missedWrites) {
        ResendMissedWrites(drv.hal);
    } else if (shared.ownerId != drv.instanceId) {
        GE_Restore_HAL_Context(drv.hal, shared.restoreFromShadow);
    }
    shared.ownerId = drv.instanceId;
    return true;
}

bool GE_EndDraw(GeDrvContext& drv) {
    if (drv.holdCount <= 0) {
        GE_DRV_PRINT("\nAssert in %s,%d\n", __func__, __LINE__);
        GE_DRV_PRINT("\nGE_RETURN: Fatal Error, No Mutex to release[Cnt=%d]\n", drv.holdCount);
        return false;
    }
    if (--drv.holdCount == 0 && !DrvGeOsReleaseMutex(_gstDrvGeMutex)) {
        GE_DRV_PRINT("\033[0;31m [%s][%d] Release GE Mutex Fail \033[m;\n", __func__, __LINE__);
        drv.holdCount = 1;  // the lock is still held, and taking it again would never return
        return false;
    }
    return true;
}

bool GE_Get_Resource(GeDrvContext& drv) {
    return GE_BeginDraw(drv);
}

bool GE_Free_Resource(GeDrvContext& drv) {
    // The mark is cleared as it is read, so a hang is reported by one call only. GE_EndDraw stands
    // first in the condition below so that the lock is given back after a hang too.
    const bool hung = std::exchange(drv.hal.hung, false);
    return GE_EndDraw(drv) && !hung;
}

void KDrv_GE_Set_SetHK(GeDrvContext& drv, bool on) {
    drv.hkMode = on ? HkMode::On : HkMode::Off;
}

bool KDrv_GE_Get_GetHK(const GeDrvContext& drv) {
    return drv.hkMode == HkMode::On;
}

void KDrv_GE_GetInfo(const GeDrvContext& drv, GfxDebugInfo& info) {
    Clear(info);
    for (u32 index = 0; index < kRegisterCount; ++index) {
        info.registers[index] = LastWritten(drv.hal, index);
    }
}

}  // namespace vemo::ge
