// The events that the ISP offers to command queues, and the fences that follow their progress. `sources` are
// IspCmdqSource bits.
#pragma once

#include "isp/hal/handle.h"

namespace vemo::isp {

void HalIsp_ClrCmdqIrq(IspHalHandle& hal, u32 sources);
// Masks all other sources too.
void HalIsp_MaskCmdqIrq(IspHalHandle& hal, u32 sources, bool maskAll);
void HalIsp_ForceCmdqIrq(IspHalHandle& hal, u32 sources, bool on);
// Queues a poll for the lowest source that can be polled.
void HalIsp_PollCmdqIrq(IspHalHandle& hal, u32 sources, u32 timeout);
// The masks are not read back: both come out as 0.
void HalIsp_GetMaskCmdqIrq(u16& groupA, u16& groupB);
u32 ISP_GetIpCmdsqTrigBusId(u32 sources);
u32 HalIsp_GetCmdqBuffSizePerFrame();

u16 ISP_GetDebugFenceID(IspHalHandle& hal, u32 index);
// Answers the previous value.
u16 ISP_SetDebugFenceID(IspHalHandle& hal, u32 index, u16 value);
// Writes the reset-request fence by the CPU, and no other.
void HalIsp_SetDebugFenceID_RIU(u32 index, u16 value);
u16 HalIsp_GetVpeCmdqFenceId();

}  // namespace vemo::isp
