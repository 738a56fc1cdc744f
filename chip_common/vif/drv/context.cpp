#include "vif/drv/context.h"

#include <algorithm>

#include "base/atomic.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

constinit Atomic<bool> gProbed;

}  // namespace

constinit Context vif_drv_ctx;

void DrvVif_CtxInit() {
    std::ranges::fill(vif_drv_ctx.groups, GroupState{});
    std::ranges::fill(vif_drv_ctx.channels, ChannelState{});
    std::ranges::fill(vif_drv_ctx.pipes, PipeState{});
    for (u32 device = 0; device < kVifDevicesPerGroup; ++device) {
        DrvVif_SetWorkMode(device, kVifWorkModeOff);
    }
}

void DrvVif_CtxDeInit() {
    for (GroupState& group : vif_drv_ctx.groups) {
        group.fifoFull.Release();
    }
    for (PipeState& pipe : vif_drv_ctx.pipes) {
        for (PortState& port : pipe.ports) {
            port.dmaDone.Release();
        }
    }
}

void DrvVif_SetMemAllocator(const MemAllocatorCallbacks* allocator) {
    vif_drv_ctx.allocator = allocator != nullptr ? *allocator : MemAllocatorCallbacks{};
}

bool IsProbed() {
    return gProbed.Load();
}

void SetProbed(bool probed) {
    gProbed.Store(probed);
}

bool RunsAsHdrPair(u32 device) {
    const VifHdrMode hdr = DrvVif_GetHdrMode(GroupOf(device));
    return IsTwoDeviceHdr(hdr) || (hdr == kVifHdrLineInterleaved && DrvVif_GetWorkMode(device) == kVifRealTime);
}

void DrvVif_ResetTotalFrameCount() {
    for (ChannelState& channel : vif_drv_ctx.channels) {
        channel.totalFrames = 0;
    }
}

int DrvVif_SetPortWorkMode(u32 pipe, u32 port, VifWorkMode mode) {
    constexpr u32 kRealTimePipes = 3;
    if (mode == kVifRealTime && (port != 0 || pipe >= kRealTimePipes)) {
        VIF_WARN("[%s] UnSupport Realtime mode \n", __func__);
        return -1;
    }
    PortOf(pipe, port).workMode = mode;
    return 0;
}

}  // namespace vemo::vif
