// What a channel that processes its frames holds from open to close: statistics buffers, tables and a work list.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// A frame-mode channel gets a buffer for each frame in flight. A real-time channel gets two: the ISP keeps writing one,
// and each finished frame is copied into the other.
s32 CameraIsp_StatisticsAllocateBuffer(const CameraOpenAttr& attr, ChData& data);
void CameraIsp_StatisticsReleaseBuffer(ChData& data);
// Makes a buffer of the pool the one that the ISP writes. False when none is free.
bool BindNextStatisticsBuffer(ChData& data);
// Makes the buffer that the channel bound before the one that the ISP writes again.
void RebindStatisticsBuffer(const ChData& data);
// Drops the CPU's cached copy of that buffer.
void FlushBoundStatistics(const ChData& data);

s32 CameraMload_Init(const CameraOpenAttr& attr, ChData& data);
void CameraMload_DeInit(ChData& data);

// WDR writes a table with each frame, which the table loader brings back for the next.
s32 CameraIspAlgo_WDR_AllocateBuffer(const CameraOpenAttr& attr, ChData& data);
void CameraIsp_ReleaseMappedBuffer(ChData& data);
void CameraIspAlgo_WDR_Init(const ChData& data);
void CameraIspAlgo_WDR_DeInit();

s32 CameraIsp_WorkQueueInit(ChData& data);
void CameraIsp_WorkQueueDeInit(ChData& data);
// Drops the channel's scheduled work and, unless `listOnly`, all that the channels share: queued events, and frames.
void CameraIsp_WorkQueueFlush(ChData& data, bool listOnly);

}  // namespace vemo::ispmid
