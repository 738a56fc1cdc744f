/*
 * Points the engine at a source and a destination surface, sets the clip window and writes the
 * corners for a drawing command. Both buffer setters go through SetUp, which checks the surface
 * against the limits of its format, records it in its slot of `drv` and then writes the registers
 * of its side. A surface that fails the check changes only the slot's `lastSetUp`. The clip window
 * is kept twice: in `drv.clip`, and in the registers, from which KDrv_GE_GetClipWindow works it
 * out again.
 */
#include "ge/drv/surfaces.h"

#include "base/caller.h"
#include "ge/drv/messages.h"
#include "ge/hal/geometry.h"
#include "ge/hal/memory_units.h"
#include "ge/hal/unsupported.h"

namespace vemo::ge {
namespace {

// All that a pitch register holds.
constexpr u32 kLargestPitchBytes = 0xFFFF;

// What differs between the two sides, so that one SetUp serves both.
struct Role {
    u32 use;
    const reg::Surface& registers;
    Status (*setTiled)(GeHalContext&, bool);
};

constexpr Role kAsSource{GFX_USE_SOURCE, reg::kSource, GE_SetSrcTile};
constexpr Role kAsDestination{GFX_USE_DESTINATION, reg::kDestination, GE_SetDstTile};

// The format has to be looked up first, because the alignments tested after it come from its
// record.
Status Check(const Surface& surface, u32 use, Caller caller) {
    FormatCaps caps;
    if (const Status status = GE_GetFmtCaps(surface.format, use, caps); status != Status::Ok) {
        GE_DRV_PRINT("%s: format fail\n", caller.function);
        return status;
    }
    if (!IsAligned(static_cast<u32>(surface.address), caps.addressAlignment)) {
        GE_DRV_PRINT("%s: address fail\n", caller.function);
        return Status::BadAddress;
    }
    if (!IsAligned(surface.pitch, caps.pitchAlignment) || surface.pitch > kLargestPitchBytes) {
        GE_DRV_PRINT("%s: pitch fail\n", caller.function);
        return Status::BadPitch;
    }
    return Status::Ok;
}

Status SetUp(GeDrvContext& drv, SurfaceSlot& slot, const Role& role, const Surface& surface, u32 flags,
             Caller caller = {}) {
    slot.lastSetUp = Check(surface, role.use, caller);
    if (slot.lastSetUp != Status::Ok) {
        return slot.lastSetUp;
    }
    slot.surface = surface;
    const ShadowBank registers = Registers(drv);
    registers.Set(role.registers.format, HardwareFormat(surface.format));
    // The offset alone can't tell the third unit from the first: 0xC0001000 and 0x1000 both give
    // the address register 0x1000, and only this switch differs.
    registers.Set(role.registers.inThirdUnit, _GFXAPI_MIU_ID(surface.address) == MemoryUnit::Third);
    registers.Set(role.registers.address, EngineAddress(surface.address));
    registers.Write(role.registers.pitch, surface.pitch);
    // The surface is already recorded and its registers written here, so a refusal of tiling shows
    // in the result alone.
    if (HasAny(flags, GFX_BUFFER_TILED)) {
        slot.lastSetUp = role.setTiled(drv.hal, true);
    }
    return slot.lastSetUp;
}

// The third unit's 0xC0001000 becomes 0x80001000: offset 0x1000, with the top bit of the given
// address put back.
Surface WithinItsUnit(Surface surface) {
    surface.address = _GFXAPI_PHYS_ADDR_IN_MIU(surface.address) | (surface.address & kSecondUnitBit);
    return surface;
}

}  // namespace

Status KDrv_GE_GetFmtCaps(u32 format, u32 use, FormatCaps& caps) {
    return GE_GetFmtCaps(format, use, caps);
}

Status KDrv_GE_SetSrcBuffer(GeDrvContext& drv, const Surface& surface, u32 flags) {
    return SetUp(drv, drv.source, kAsSource, surface, flags);
}

Status KDrv_GE_SetDstBuffer(GeDrvContext& drv, const Surface& surface, u32 flags) {
    return SetUp(drv, drv.destination, kAsDestination, surface, flags);
}

void KDrv_GE_GetBufferInfo(const GeDrvContext& drv, Surface& source, Surface& destination) {
    source = WithinItsUnit(drv.source.surface);
    destination = WithinItsUnit(drv.destination.surface);
}

void KDrv_GE_SetClipWindow(GeDrvContext& drv, GfxRect window) {
    // The far edges wrap on purpose: the whole plane's width is 0 in 16 bits.
    const auto right = static_cast<u16>(window.x + window.width - 1);
    const auto bottom = static_cast<u16>(window.y + window.height - 1);
    drv.clip = {window.x, window.y, right, bottom};
    const ShadowBank registers = Registers(drv);
    registers.Write(reg::kClipLeft, window.x);
    registers.Write(reg::kClipTop, window.y);
    registers.Write(reg::kClipRight, right);
    registers.Write(reg::kClipBottom, bottom);
}

GfxRect KDrv_GE_GetClipWindow(GeDrvContext& drv) {
    const ShadowBank registers = Registers(drv);
    const u16 left = registers.Read(reg::kClipLeft);
    const u16 top = registers.Read(reg::kClipTop);
    // Undoes the wrap of the setter: a window at 0 with width 0 has 0xFFFF as its right edge, and
    // 0xFFFF - 0 + 1 is cut to 0 again.
    return {left, top, static_cast<u16>(registers.Read(reg::kClipRight) - left + 1),
            static_cast<u16>(registers.Read(reg::kClipBottom) - top + 1)};
}

void ResetTransform(GeDrvContext& drv) {
    GE_SetRotate(drv.hal, 0);
    Registers(drv).Set(reg::kStretchOn(false) | reg::kDrawOutsideClip(false));
}

// The points go out as given, neither put in order nor held against the clip window.
void WriteCorners(GeDrvContext& drv, GfxPoint start, GfxPoint end) {
    const ShadowBank registers = Registers(drv);
    registers.Write(reg::kStartX, start.x);
    registers.Write(reg::kStartY, start.y);
    registers.Write(reg::kEndX, end.x);
    registers.Write(reg::kEndY, end.y);
}

}  // namespace vemo::ge
