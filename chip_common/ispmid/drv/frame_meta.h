// What is known about recent frames: how they were exposed, and how fast they came.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// Keeps the results of the frame that the algorithms have just seen.
void CameraIsp_SaveFrameMetaDataInfoToPool(ChData& data);

// Ties a time stamp to those of the current channel.
s32 SetNextFramePts(const CameraFramePts* pts);
// -1 when the time stamp is not among the last 16.
s32 CameraIsp_GetFrameMetaDataInfo(u32 channel, CameraFrameMetaRequest* request);

// Counts a submission.
void CameraIsp_UpdateFPS(ChData& data);

// The monotonic clock; 0 for another unit. These two need no lock.
enum TimeUnit : u32 { kSeconds, kMilliseconds, kMicroseconds, kNanoseconds };
u64 CameraGetCurTime(u32 unit);

struct TimeStatistics {
    u32 now;
    u32 last;
    u32 least;
    u32 most;
    u32 count;
    u32 mean;
};

// Adds the time since `start` to the record.
void CameraTimeDiff(u32 start, TimeStatistics& statistics, u32 unit);

}  // namespace vemo::ispmid
