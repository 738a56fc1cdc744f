/*
 * Answers which group, device, channel, pad or pipe belongs to which. Fixed relations are passed
 * on to the HAL's maps, while two tables hold what is set at run time: the pad and planes of each
 * group, and the channel that each pipe carries. Configuring a pipe writes the second table
 * together with the hardware's selector, and the lookup from channel to pipe searches that table,
 * so the two have to change together.
 */
#include "vif/routing.h"

#include <algorithm>

#include "vif/drv/configure.h"
#include "vif/drv/context.h"
#include "vif/hal/bridge.h"
#include "vif/hal/fifo.h"
#include "vif/hal/input.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

// A group has one pad, and each of its sub-channels has its own plane. A pad of kVifNone marks the
// whole entry as unset.
struct GroupSource {
    u8 pad = kVifNone;
    std::array<u8, kVifDevicesPerGroup> planes = {kVifNone, kVifNone, kVifNone, kVifNone};
};

constinit std::array<GroupSource, kVifGroupCount> gPadMap;

using IdMap = int (*)(u32 id, u32* mapped);

// The map leaves its output alone on failure, so the fallback passed in comes back unchanged.
u32 MapOr(IdMap map, u32 id, u32 fallback) {
    map(id, &fallback);
    return fallback;
}

int MapToByte(IdMap map, u32 id, u8* output) {
    u32 mapped = 0;
    if (map(id, &mapped) != 0) {
        return -1;
    }
    *output = static_cast<u8>(mapped);
    return 0;
}

}  // namespace

// An unknown channel gives 0 and cannot be told from one that maps to device 0. The pad lookup
// below answers kVifNone instead.
u32 DrvVif_ChnID2DevID(u32 channel) {
    return MapOr(HalVif_ChnID2DevID, channel, 0);
}

u32 DrvVif_ChnID2PhyChn(u32 channel) {
    return MapOr(HalVif_ChnID2PhyChn, channel, 0);
}

u32 DrvVif_GetDevIDBySNRPadID(u32 pad) {
    return MapOr(HalVif_GetDevIDBySNRPadID, pad, kVifNone);
}

int DrvVif_Dev2GroupID(u32 device, u8* group) {
    return MapToByte(HalVif_DevID2GroupID, device, group);
}

int DrvVif_Group2DevID(u32 group, u8* device) {
    return MapToByte(HalVif_GroupID2DevID, group, device);
}

int DrvVif_Dev2ChnID(u32 device, u8* channel) {
    return MapToByte(HalVif_DevID2ChnID, device, channel);
}

void DrvVif_Dev2SNRPadCtxInit() {
    std::ranges::fill(gPadMap, GroupSource{});
}

int DrvVif_SetDev2SNRPadMap(u32 group, u32 device, u8 pad, u8 plane) {
    if (group >= kVifGroupCount) {
        return -1;
    }
    // The pad is shared by the group, so the latest call decides it, while the planes of the other
    // sub-channels stay. Device 6 sets plane entry 2.
    gPadMap[group].pad = pad;
    gPadMap[group].planes[SubChannelOf(device)] = plane;
    return 0;
}

int DrvVif_GetDev2SNRPadID(u32 group, u32 device, u8* pad, u8* plane) {
    *pad = kVifNone;
    *plane = kVifNone;
    if (group >= kVifGroupCount) {
        return -1;
    }
    // Both outputs already read kVifNone here, and -2 tells an unset group from a bad group
    // number.
    if (gPadMap[group].pad == kVifNone) {
        return -2;
    }
    *pad = gPadMap[group].pad;
    *plane = gPadMap[group].planes[SubChannelOf(device)];
    return 0;
}

int DrvVif_SNRPad2GroupID(u32 pad, u8* group, u8* plane) {
    const auto* source = std::ranges::find(gPadMap, pad, &GroupSource::pad);
    // Unset entries hold kVifNone, so a search for that value would otherwise find the first of
    // them.
    const bool found = source != gPadMap.end() && pad != kVifNone;
    *group = found ? static_cast<u8>(source - gPadMap.begin()) : u8{kVifNone};
    if (plane != nullptr) {
        *plane = found ? source->planes[0] : u8{kVifNone};
    }
    return found ? 0 : -1;
}

int DrvVif_FindNextDevID(u32 device, u32* next, u8* plane) {
    // The next device must lie in the same group: after device 4 comes 5, but device 3 is the last
    // of its group and gives -2.
    const bool exists = SubChannelOf(device) + 1 < kVifDevicesPerGroup;
    *next = exists ? device + 1 : u32{kVifNone};
    if (plane != nullptr) {
        *plane = exists ? gPadMap[GroupOf(device)].planes[SubChannelOf(*next)] : u8{kVifNone};
    }
    return exists ? 0 : -2;
}

int DrvVif_GetPipeByPhyChn(u32 channel, u32* pipe) {
    *pipe = kVifNone;
    // This also keeps a search for kVifNone from matching a released pipe.
    if (channel >= kChannelCount) {
        VIF_WARN("PhyChn over range. (max %d)\n", kChannelCount);
        return -1;
    }
    // When several pipes carry the channel, the lowest one is found.
    const auto* carrier = std::ranges::find(vif_drv_ctx.pipes, channel, &PipeState::channel);
    if (carrier == vif_drv_ctx.pipes.end()) {
        return -1;
    }
    *pipe = static_cast<u32>(carrier - vif_drv_ctx.pipes.begin());
    return 0;
}

int DrvVif_GetVifChnByPipe(u32 pipe, u32* channel) {
    if (pipe >= kVifPipeCount) {
        return -1;
    }
    HalVif_PhyChn2ChnID(DrvVif_GetPhyChnByPipe(pipe), channel);
    return 0;
}

void ReleasePipe(u32 pipe) {
    // The record and the selector are cleared together, so that lookups stop finding the pipe. The
    // caller has checked the range.
    vif_drv_ctx.pipes[pipe].channel = kVifNone;
    HalVif_VCMux2PipeSelectMask(kIdlePipeSource, pipe, false);
}

void DrvVif_SetDefaultPipeConfig() {
    for (u32 pipe = 0; pipe < kVifPipeCount; ++pipe) {
        ReleasePipe(pipe);
    }
}

int DrvVif_PipeSetConfig(u32 device, u32 pipe, const VifPipeAttr& attr) {
    if (device >= kVifDeviceCount) {
        VIF_WARN("VifDev over range. (max %d)\n", kVifDeviceCount);
        return -1;
    }
    if (pipe >= kVifPipeCount) {
        VIF_WARN("VifPipe over range. (max %d)\n", kVifPipeCount);
        return -1;
    }

    if (attr.enable == 1) {
        const bool downSample = attr.downSample != 0;
        vif_drv_ctx.pipes[pipe].channel = device;
        // The device number serves directly as the source, which holds while its group uses its
        // own FIFO.
        HalVif_VCMux2PipeSelectMask(device, pipe, true);
        // The down-sampler has to know which bytes are luma, so it takes over the converter's Y/C swap.
        const bool swapYc = downSample && HalVif_ITU_TDM_GetYCOutSwap(device) != 0;
        return HalVifIspscl_Yuv2B_H_DN(pipe, downSample, swapYc) == 0 ? 0 : -1;
    }
    // A value of `enable` other than 0 or 1 changes nothing and still returns 0.
    if (attr.enable == 0) {
        ReleasePipe(pipe);
        HalVifIspscl_Yuv2B_H_DN(pipe, false, false);
    }
    return 0;
}

}  // namespace vemo::vif
