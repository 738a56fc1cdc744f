// The way from the groups to the pipes: each of four input FIFOs takes one group, and each pipe takes one FIFO and
// one sub-channel of it. FIFO f normally takes group f.
#pragma once

#include <vemo/types.h>

namespace vemo::vif {

void HalVif_FIFOMerge(u32 group, bool on);

/// Feeds the FIFO with the channel alone, or with every virtual channel of its group.
void HalVif_FIFOMUXSelect(u32 channel, u32 fifo, bool allVirtualChannels);
void HalVif_FIFOMUXDuplicate(u32 fifo, u32 group, u32 channelSelection);
void HalVif_FIFOVCEnable(u32 fifo, bool on);

/// `source` is 4 x FIFO + sub-channel: the channel's own number while its group uses its own FIFO.
void HalVif_VCMux2PipeSelectMask(u32 source, u32 pipe, bool on);
/// The source to give a pipe that is switched off.
constexpr u32 kIdlePipeSource = 3;

/// The FIFOs and the pipes that a channel feeds, a bit each.
u32 HalVif_FindVifChToAffCh(u32 channel);
u32 HalVif_FindVifChToPipeCh(u32 channel);

void HalVif_ResetAffCh(u32 fifos);
void HalVif_ResetPipeCh(u32 pipes);

/// Returns the earlier state. Unmasking first resets what the channel feeds, so that no piece of a frame is left
/// there. The caller serialises these calls.
bool HalVif_SensorMask(u32 channel, bool masked);
bool HalVif_GetSensorMask(u32 channel);

}  // namespace vemo::vif
