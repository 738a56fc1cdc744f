// 3DNR, and the rotation, motion and noise-estimate engines that work on its frames. All follow the channel's level.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

constexpr u32 kDnrOff = 0;
constexpr u32 kHighestDnrLevel = 2;

s32 Camera3DNR_AllocateBuffer(ChData& data, const MemAllocatorCallbacks* allocator);
void Camera3DNR_ReleaseBuffer(ChData& data);

// Points the engines at the channel's buffers: once in real time, and for each frame in frame mode.
void Camera3DNR_Init(ChData& data);
void Camera3DNR_DeInit();

void Camera3DNR_Enable(u32 level);
// At a level that is on, tells the engine that it has no reference frame yet; otherwise resets it.
void Camera3DNR_FirstFrameReset(u32 level);

}  // namespace vemo::ispmid
