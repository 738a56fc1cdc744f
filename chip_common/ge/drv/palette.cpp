/*
 * Keeps palette changes in the instance's own copy and brings them to the engine only when drawing
 * needs them. Setting and getting touch just that copy; GE_RestorePalette compares the flags and
 * the shared owner, and uploads if the engine may hold something else.
 */
#include "ge/drv/palette.h"

#include "ge/drv/messages.h"
#include "ge/hal/blender.h"

namespace vemo::ge {

Status KDrv_GE_SetPalette(GeDrvContext& drv, u32 first, u32 count, const GfxColour* entries) {
    if (entries == nullptr) {
        GE_DRV_PRINT("%s: Null pointer\n", __func__);
        return Status::BadParameter;
    }
    // The sum is made in 64 bits because in 32 bits a first of 1 and a count of 0xFFFFFFFF would
    // wrap to 0 and pass.
    if (u64{first} + count > kPaletteSize) {
        return Status::BadParameter;
    }
    std::copy_n(entries, count, drv.hal.palette.begin() + first);
    drv.hal.paletteChanged = true;
    return Status::Ok;
}

Status KDrv_GE_GetPalette(const GeDrvContext& drv, u32 first, u32 last, GfxColour* entries) {
    if (entries == nullptr) {
        GE_DRV_PRINT("%s: Null pointer\n", __func__);
        return Status::BadParameter;
    }
    // `last` is inclusive: 4 to 9 copies six entries, and 5 to 4 copies none. Testing `last` first
    // keeps last + 1 from wrapping.
    if (last >= kPaletteSize || first > last + 1) {
        return Status::BadParameter;
    }
    std::copy_n(drv.hal.palette.begin() + first, last + 1 - first, entries);
    return Status::Ok;
}

void GE_RestorePalette(GeDrvContext& drv) {
    if (!drv.paletteDirty) {
        return;
    }
    u32& owner = drv.hal.shared->paletteOwnerId;
    const bool untouchedByOthers = drv.hkMode == HkMode::On && (owner == drv.instanceId || owner == kNobody);
    // The dirty flag stays set on this way out, so the next call checks the owner again.
    if (untouchedByOthers && !drv.hal.paletteChanged) {
        return;
    }
    UploadPalette(drv.hal);
    // After a hang the flags and the owner stay as they were, so a later call uploads again.
    if (!drv.hal.hung) {
        owner = drv.instanceId;
        drv.paletteDirty = false;
        drv.hal.paletteChanged = false;
    }
}

}  // namespace vemo::ge
