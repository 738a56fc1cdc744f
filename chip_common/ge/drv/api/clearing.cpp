// Filling a range of memory, by treating it as a picture.
#include "base/owner.h"
#include "ge/drv/api/drawing.h"
#include "ge/drv/pixel_stages.h"
#include "ge/drv/surfaces.h"

namespace vemo::ge {
namespace {

constexpr u16 kRowPixels = 1024;
constexpr GfxRect kClearingWindow{0, 0, 1920, 1080};
constexpr u32 kAlphaFromSource = 1;

// As many whole rows as one fill can take, or else what is left of a row.
GfxRect NextBlock(u32 pixels) {
    const u32 rows = std::min<u32>(pixels / kRowPixels, kClearingWindow.height);
    return rows != 0 ? GfxRect{0, 0, kRowPixels, static_cast<u16>(rows)} : GfxRect{0, 0, static_cast<u16>(pixels), 1};
}

Status ClearMemory(GeDrvContext& drv, const Clearing& clearing, u32 format, u32 bytesPerPixel) {
    if (!IsAligned(clearing.bytes, bytesPerPixel)) {
        return Status::BadParameter;
    }
    const SurfaceSlot callers = drv.destination;
    const ScopeExit restoreDestination([&] {
        KDrv_GE_SetDstBuffer(drv, callers.surface);
        drv.destination.lastSetUp = callers.lastSetUp;
    });
    Surface surface{clearing.address, kRowPixels * bytesPerPixel, format};
    if (const Status status = KDrv_GE_SetDstBuffer(drv, surface); status != Status::Ok) {
        return status;
    }

    u16 stages = 0;
    KDrv_GE_RestoreRegInfo(drv, StagesAction::Save, stages);
    KDrv_GE_RestoreRegInfo(drv, StagesAction::Bypass, stages);
    KDrv_GE_SetAlphaSrc(drv, kAlphaFromSource);
    KDrv_GE_SetClipWindow(drv, kClearingWindow);
    for (u32 pixels = clearing.bytes / bytesPerPixel; pixels != 0;) {
        const GfxRect block = NextBlock(pixels);
        KDrv_GE_SetDstBuffer(drv, surface);
        KDrv_GE_FillRect(drv, block, clearing.value, clearing.value);
        pixels -= block.width * block.height;
        surface.address += block.height * surface.pitch;
    }
    KDrv_GE_RestoreRegInfo(drv, StagesAction::Restore, stages);
    return Status::Ok;
}

}  // namespace

Status KApi_GFX_ClearFrameBufferByWord_U02(InstancePrivate& self, const Clearing& clearing) {
    return ClearMemory(self.drv, clearing, GFX_FORMAT_ARGB8888, sizeof(u32));
}

Status KApi_GFX_ClearFrameBuffer_U02(InstancePrivate& self, const Clearing& clearing) {
    return ClearMemory(self.drv, clearing, GFX_FORMAT_INDEX8, sizeof(u8));
}

}  // namespace vemo::ge
