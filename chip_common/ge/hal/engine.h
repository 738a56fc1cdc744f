// The way to the engine's registers: through a shadow, and at the pace of its command FIFO.
#pragma once

#include <array>

#include "ge/hal/formats.h"
#include "ge/hal/vantor6/registers.h"

namespace vemo::ge {

constexpr u32 kRegisterCount = GFX_REGISTER_COUNT;
constexpr u32 kPaletteSize = 256;
constexpr u32 kNobody = 0;

using GeRegShadow = std::array<u16, kRegisterCount>;

// What all instances have in common.
struct GeSharedContext {
    bool writeThrough;  // otherwise most registers wait in the shadow until a command is started
    u16 nextTag;
    u16 switches;  // the shadow of reg::kSwitches
    u32 lastInstanceId;
    u32 ownerId;  // whose registers are in the engine
    u32 paletteOwnerId;
    bool restoreFromShadow;
    GfxConfig config;
    bool initialised;
};

struct GeHalContext {
    GeSharedContext* shared;
    const ChipProperties* chip;
    u32 windowBase;
    u32 secondWindowBase;
    GeRegShadow shadow;
    // A wait has given up. Until the mark is taken back nothing waits, and writes get no further than the shadow.
    bool hung;
    bool missedWrites;
    bool adjustDownScale;
    bool paletteChanged;
    std::array<GfxColour, kPaletteSize> palette;
};

void GE_Init_HAL_Context(GeHalContext& hal, GeSharedContext& shared, bool clearShared);
void GE_Chip_Proprity_Init(GeHalContext& hal);
void GE_Set_IOMap_Base(GeHalContext& hal, u32 base);
void GE_Set_IOMap_Base2(GeHalContext& hal, u32 base);

// Switches the clock on and resets the engine, unless a virtual queue is already running.
void GE_Init(GeHalContext& hal, const GfxConfig& config);
void GE_ResetState(GeHalContext& hal);
void GE_SetClock(GeHalContext& hal, bool on);
void GE_SetActiveCtrlMiu1(GeHalContext& hal);

void GE_WriteReg(GeHalContext& hal, u32 index, u16 value);
// Mostly the shadow. Adding kRegisterCount to the index reads the engine itself, once it is idle.
u16 GE_ReadReg(GeHalContext& hal, u32 index);
// Writes any register but the one that would start a command.
void GE_RestoreReg(GeHalContext& hal, u32 index, u16 value);
// Writes the drawing state again, from the shadow or else from what the engine holds.
void GE_Restore_HAL_Context(GeHalContext& hal, bool fromShadow);
// Sends the drawing state that was set while the engine hung.
void ResendMissedWrites(GeHalContext& hal);
void GE_Init_RegImage(GeHalContext& hal);
// Whether all instances share the register.
bool GE_Map_Share_Reg(u32 index);
// What was last written, with no look at the engine.
u16 LastWritten(const GeHalContext& hal, u32 index);

void GE_WaitCmdQAvail(GeHalContext& hal, u32 count);
void GE_WaitIdle(GeHalContext& hal);
void GE_DumpRegs(const GeHalContext& hal);

struct ShadowAccess {
    u16 Read(u32 address) const { return GE_ReadReg(*hal, Reg::AtOffset(address).Index()); }
    void Write(u32 address, u16 value, u16 mask) const {
        GE_WriteReg(*hal, Reg::AtOffset(address).Index(),
                    mask == kFullMask ? value : Merge(Read(address), value, mask));
    }

    GeHalContext* hal;
};

using ShadowBank = BasicBank<ShadowAccess>;

inline ShadowBank Registers(GeHalContext& hal) {
    return ShadowBank::AtAddress(0, {&hal});
}

// The engine itself, past the shadow and with no wait. For the register layer only.
inline Bank Hardware(const GeHalContext& hal) {
    return Bank::AtAddress(AddressOfCpu(hal.windowBase) + Bank::Number(reg::kBank).Address());
}

}  // namespace vemo::ge
