// Index mode. Frame-mode channels share the ISP, so each frame needs its channel's whole tuning written. A list with
// one command for each register is kept up to date instead, and a second queue engine replays it beside the caller's.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// The second engine. Without `release` it is only reset.
s32 CameraIspCmdqBuffer_IndexMode_GetService();
void CameraIspCmdqBuffer_IndexMode_ReleaseService(bool release);

// A channel that gets no list works without index mode.
void CameraIspCmdqBuffer_IndexMode_Init(const MemAllocatorCallbacks* allocator, ChData& data);
void CameraIspCmdqBuffer_IndexMode_DeInit(ChData& data);

// Switches it for the frame that is being built.
void CameraIspCmdqBuffer_IndexMode_Enable(u32 marker, ChData& data, bool on);

// -1 when the list cannot take the register.
s32 CameraIspCmdqBuffer_IndexMode_RegWM(ChData& data, u32 address, u16 value, u16 mask);

// Queue on `cmdq` the start of the replay, and a wait for its end.
s32 CameraIspCmdqBuffer_IndexMode_KickoffSlave(CmdqInterface* cmdq, ChData& data);
s32 CameraIspCmdqBuffer_IndexMode_WaitSlave(CmdqInterface* cmdq, const ChData& data);

void CameraIspCmdqBufffer_IndexMode_Dump(u32 channel);

}  // namespace vemo::ispmid
