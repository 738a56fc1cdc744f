// An instance's driver context: its start and end, and its turns at the engine.
#pragma once

#include "ge/drv/area.h"
#include "ge/hal/engine.h"

namespace vemo::ge {

constexpr u8 kDefaultQueueThread = 4;

struct Surface {
    u64 address;  // as the caller gave it
    u32 pitch;
    u32 format;
};

// The source or the destination.
struct SurfaceSlot {
    Surface surface;   // what the engine has
    Status lastSetUp;  // unless it is Ok, the caller meant another surface than this one
};

// Whether the palette can be trusted to stay in the engine.
enum class HkMode : u8 { On = 2, Off = 3 };

struct SuspendedRegisters {
    u16 switches;
    u32 queueAddress;
    u16 conversionAndUnits;
    u16 queueSizeAndDfbOperations;
};

struct TranslationTable {
    u32 mode;
    u64 sourceBase;
    u64 destinationBase;
    bool flushPending;
};

struct GeDrvContext {
    GeHalContext hal;
    SurfaceSlot source;
    SurfaceSlot destination;
    Area clip;
    // It counts for the context, not for a thread: callers take turns by themselves.
    s32 holdCount;
    u32 instanceId;
    HkMode hkMode;
    u32 magic;
    bool paletteDirty;
    SuspendedRegisters suspended;
    TranslationTable translation;
};

extern GeSharedContext g_drvGECtxShared;

inline ShadowBank Registers(GeDrvContext& drv) {
    return Registers(drv.hal);
}

Status KDrv_GE_Init(GeDrvContext& drv, const GfxConfig& config);
void KDrv_GE_Exit(GeDrvContext& drv);
// Leaves the record's reserved field alone.
Status KDrv_GE_GetConfig(GfxConfig& config);
const ChipProperties* KDrv_GE_Chip_Proprity_Init(GeDrvContext& drv);
void KDrv_GE_Reset(GeDrvContext& drv);
void KDrv_GE_WaitIdle(GeDrvContext& drv);

// Takes the engine, and puts the instance's registers into it if they are not there. They nest.
[[nodiscard]] bool GE_BeginDraw(GeDrvContext& drv);
bool GE_EndDraw(GeDrvContext& drv);
[[nodiscard]] bool GE_Get_Resource(GeDrvContext& drv);
// Also ends a command: answers false if the engine hung during it, and lets the next one try again.
bool GE_Free_Resource(GeDrvContext& drv);

void KDrv_GE_Set_SetHK(GeDrvContext& drv, bool on);
bool KDrv_GE_Get_GetHK(const GeDrvContext& drv);
void KDrv_GE_GetInfo(const GeDrvContext& drv, GfxDebugInfo& info);

}  // namespace vemo::ge
