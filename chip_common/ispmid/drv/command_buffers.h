// The buffers that collect a frame's register writes, and the queue that runs them for a real-time channel.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// The debug fence that follows gCore.frameStartFence through the camera core's own queue.
constexpr u32 kFrameStartFence = 2;

// Builds the channel's index list and, unless another channel has, the buffers. A real-time channel that builds them
// also switches to command-buffer mode.
s32 CameraIspCmdqBuffer_Init(const CameraOpenAttr& attr, ChData& data);
void CameraIspCmdqBuffer_DeInit(ChData& data);

// Open and close a frame's buffer. Writes that were never handed to a queue are carried over.
s32 CameraIspCmdqBuffer_GetNextWrBufPtr();
s32 CameraIspCmdqBuffer_FinishBufferWrite(ChData& data);

// Take and give back the camera core's own queue, if that is not done yet.
s32 CameraCmdqGetCmdqService();
void CameraCmdqReleaseCmdqService();
// Its engine, or -1.
s32 OwnCmdqId();

// Resets the ISP and empties that queue.
void CameraIspCmdqBuffer_CleanCmdq();

}  // namespace vemo::ispmid
