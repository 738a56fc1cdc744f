// How sensor pads, groups, devices, channels and pipes are connected. Safe in any context.
// A function with an output returns 0, or -1 for a number out of range, unless it says otherwise.
#pragma once

#include <vemo/vif.h>

namespace vemo::vif {

/// These two answer 0 for a channel out of range.
u32 DrvVif_ChnID2DevID(u32 channel);
u32 DrvVif_ChnID2PhyChn(u32 channel);

/// The first device that the pad is wired to, or kVifNone.
u32 DrvVif_GetDevIDBySNRPadID(u32 pad);

int DrvVif_Dev2GroupID(u32 device, u8* group);
int DrvVif_Group2DevID(u32 group, u8* device);
int DrvVif_Dev2ChnID(u32 device, u8* channel);

/// The pad map: the pad that feeds a group, and the plane that each of its devices carries.
int DrvVif_SetDev2SNRPadMap(u32 group, u32 device, u8 pad, u8 plane);

/// -2, with kVifNone in both outputs, when no pad feeds the group.
int DrvVif_GetDev2SNRPadID(u32 group, u32 device, u8* pad, u8* plane);

/// The group that the pad feeds and the plane of its first device (`plane` may be null). -1 and kVifNone for none.
int DrvVif_SNRPad2GroupID(u32 pad, u8* group, u8* plane);

/// The lowest pipe that carries the channel; -1 and kVifNone for none.
int DrvVif_GetPipeByPhyChn(u32 channel, u32* pipe);

/// The channel that a pipe carries. For an unrouted pipe the result is 0 and `channel` keeps its value.
int DrvVif_GetVifChnByPipe(u32 pipe, u32* channel);

}  // namespace vemo::vif
