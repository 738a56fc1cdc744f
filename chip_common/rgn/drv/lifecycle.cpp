// The exported calls that start and stop the overlays, and that say what they are attached to.
#include "base/owner.h"
#include "module/steps.h"
#include "rgn/drv/clock.h"
#include "rgn/drv/cover.h"
#include "rgn/drv/gop.h"
#include "rgn/drv/osd.h"
#include "rgn/drv/result.h"
#include "rgn/hal/osd.h"

using namespace vemo;
using namespace vemo::rgn;

namespace {

// The register-write layer lives while any of these uses it.
enum User : u32 { kCovers = 0x1, kVideoPlanes = 0x2, kDisplayPlanes = 0x4, kPlanes = kVideoPlanes | kDisplayPlanes };

// Bits of User. A deinit call clears its own bits before FinishDeinit looks whether any are left.
constinit u32 geRgnInit = 0;

// An unknown type gives no bits, so it neither marks a user nor releases a clock.
u32 UserOfType(u32 type) {
    switch (type) {
    case VEMO_RGN_GOP_VIDEO:
        return kVideoPlanes;
    case VEMO_RGN_GOP_DISPLAY:
        return kDisplayPlanes;
    default:
        return 0;
    }
}

// At shutdown nobody kicks the queues off any more, so the registers are written directly.
class DirectWrites : Pinned {
public:
    DirectWrites() { HalRgnUseCmdq(false); }
    ~DirectWrites() { HalRgnUseCmdq(true); }
};

// Changes the flag and the map together, since the map is derived from the flag. The hardware's
// routing is not written here.
void Bind(u32 binding) {
    geGopOsdFlag = binding;
    _VEMO_RGN_SetGopIdFromOsdFlag();
}

void StartAttachPoints() {
    HalRgnInit();
    // DrvOsdInit has already routed the blocks by the default binding if it found the flag's
    // refused; the flag and the map then follow it.
    Bind(DrvOsdInit() ? geGopOsdFlag : u32{VEMO_RGN_BIND_DIVP});
}

void StopAttachPoints() {
    const DirectWrites direct;
    DrvOsdInit();
    Bind(VEMO_RGN_BIND_DIVP);
}

// A palette of fewer than 256 entries leaves its clock on.
void ReleaseClocks(u32 users) {
    for (u32 point = 0; point < VEMO_RGN_AT_COUNT; ++point) {
        if ((users & (point < VEMO_RGN_AT_DISP0_CURSOR ? kVideoPlanes : kDisplayPlanes)) != 0) {
            DrvRgnOsSetGopClkDisable(point);
        }
    }
}

s32 FinishDeinit() {
    // The flush comes before HalRgnDeinit, which takes away the layer that the writes go through.
    // Its result is kept, as it is what the caller gets.
    const s32 result = DrvRgnUpdateReg();
    if (geRgnInit == 0) {
        HalRgnDeinit();
    }
    return result;
}

}  // namespace

s32 VEMO_RGN_SetGopBindOsd(u32 binding) {
    // Checked before anything changes, so a refused binding leaves flag, map and routing alone.
    if (!HalRgnCheckBindRation(binding)) {
        return VEMO_RGN_BINDING_REFUSED;
    }
    Bind(binding);
    HalOsdSetBindGop(binding);
    DrvGopSetBindOsd();
    return DrvRgnUpdateReg();
}

s32 VEMO_RGN_GetGopBindOsd(u32* binding) {
    if (binding == nullptr) {
        return kFailure;
    }
    *binding = geGopOsdFlag;
    return kSuccess;
}

s32 VEMO_RGN_SetupCmdQ(const CmdqInterface* record, u32 queue) {
    return ResultOf(HalRgnSetCmdq(record, queue));
}

s32 VEMO_RGN_CoverInit() {
    // Called whatever geRgnInit says, so it can run again while the planes already use the layer.
    HalRgnInit();
    DrvCoverRgnInit();
    geRgnInit |= kCovers;
    return DrvRgnUpdateReg();
}

s32 VEMO_RGN_CoverDeinit() {
    {
        // The inner scope ends the direct writes before FinishDeinit flushes.
        const DirectWrites direct;
        DrvCoverRgnInit();
    }
    geRgnInit &= ~kCovers;
    return FinishDeinit();
}

s32 VEMO_RGN_GopInit() {
    StartAttachPoints();
    DrvGopRgnInit();
    geRgnInit |= kVideoPlanes;
    return DrvRgnUpdateReg();
}

s32 VEMO_RGN_GopDeinit() {
    {
        const DirectWrites direct;
        DrvGopRgnInit();
    }
    StopAttachPoints();
    ReleaseClocks(kPlanes);
    geRgnInit &= ~kVideoPlanes;
    return FinishDeinit();
}

s32 VEMO_RGN_GopInitByType(u32 type) {
    // Only the first type starts the attach points. Doing it again for the second would switch off
    // blocks that are blending for the first.
    if ((geRgnInit & kPlanes) == 0) {
        StartAttachPoints();
    }
    DrvGopRgnInitByType(type);
    geRgnInit |= UserOfType(type);
    return DrvRgnUpdateReg();
}

s32 VEMO_RGN_GopDeinitByType(u32 type) {
    {
        const DirectWrites direct;
        DrvGopRgnInitByType(type);
    }
    ReleaseClocks(UserOfType(type));
    geRgnInit &= ~UserOfType(type);
    // The attach points serve both types. With both in use (0x6), ending video leaves 0x4 and they
    // stay; ending display then leaves 0 and they stop. A cover bit still keeps the register layer
    // alive.
    if ((geRgnInit & kPlanes) == 0) {
        StopAttachPoints();
    }
    return FinishDeinit();
}

s32 VEMO_RGN_GetChipCapability(u32 kind, u32 value) {
    constexpr s32 kPitchAlignmentBytes = 16;
    // For the format and both alignment questions `value` is an exported format number; the other
    // kinds ignore it. An unsuitable format answers 0 to the first, but kFailure to the
    // alignments, where 1 means no restriction.
    const bool everyPlaneShows = value <= VEMO_RGN_FORMAT_I8;
    switch (kind) {
    case VEMO_RGN_CAP_FORMAT:
        return everyPlaneShows;
    case VEMO_RGN_CAP_OVERLAP:
    case VEMO_RGN_CAP_X_OFFSET:
        return 1;
    case VEMO_RGN_CAP_WIDTH_ALIGNMENT:
    case VEMO_RGN_CAP_POSITION_ALIGNMENT:
        return everyPlaneShows ? 1 : kFailure;
    case VEMO_RGN_CAP_PITCH_ALIGNMENT:
        return kPitchAlignmentBytes;
    case VEMO_RGN_CAP_GWINS:
        return kMostGwins;
    default:
        return kFailure;
    }
}

void RgnReleaseAtUnload() {
    ReleaseClocks(kPlanes);
}
