// The maps between the VIF's ways of numbering its inputs. Each returns 0, or -1 for a number out of range, and then
// leaves its output alone. HalVif_DevID2GroupID is one of them and is declared in <vemo/vif.h>.
#pragma once

#include <vemo/vif.h>

namespace vemo::vif {

constexpr u32 kChannelCount = kVifDeviceCount;
constexpr u32 kRingCount = kVifPipeCount * kVifPortCount;

constexpr u32 GroupOf(u32 channel) {
    return channel / kVifDevicesPerGroup;
}

/// The virtual channel (MIPI) or time slot (BT656) inside the group.
constexpr u32 SubChannelOf(u32 channel) {
    return channel % kVifDevicesPerGroup;
}

constexpr u32 FirstChannelOf(u32 group) {
    return group * kVifDevicesPerGroup;
}

/// Pads 1 and 2 feed groups 2 and 1, so one map serves both ways. Other numbers are left as they are.
constexpr u32 CrossPadAndGroup(u32 number) {
    return number == 1 ? 2 : number == 2 ? 1 : number;
}

/// A port's ring, write DMA and ISP-scaler unit all have this number.
constexpr u32 RingOf(u32 pipe, u32 port) {
    return pipe + kVifPipeCount * port;
}

constexpr u32 PipeOf(u32 ring) {
    return ring % kVifPipeCount;
}

constexpr u32 PortIndexOf(u32 ring) {
    return ring / kVifPipeCount;
}

int HalVif_ChnID2PhyChn(u32 channel, u32* physical);
int HalVif_PhyChn2ChnID(u32 physical, u32* channel);
int HalVif_ChnID2DevID(u32 channel, u32* device);
int HalVif_DevID2ChnID(u32 device, u32* channel);
int HalVif_GroupID2DevID(u32 group, u32* device);
int HalVif_GetChnBySNRPadID(u32 pad, u32* channel);
int HalVif_GetDevIDBySNRPadID(u32 pad, u32* device);
int HalVif_GetSNRPadIDByGroupID(u32 group, u32* pad);

/// The callback registry's source for the port's "write DMA done".
int HalVif_GetPipePort2ISRCBID(u32 pipe, u32 port, u32* source);

u32 HalVif_GetDefaultCHIDByPIPEID(u32 pipe);

}  // namespace vemo::vif
