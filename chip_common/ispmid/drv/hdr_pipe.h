// Real-time HDR: the exposure that arrives first waits in a ring of lines, gCore.hdrBuffer, for the other.
#pragma once

#include "ispmid/drv/handler.h"

namespace vemo::ispmid {

// `pipe` is where the channel enters the ISP. Only a real-time HDR `attr` on pipe 0 needs the buffer, or the debug
// switch kForceFrameBuffer. The buffer goes when its channel does.
s32 CameraIsp_HdrPipeAllocateBuffer(u32 pipe, const CameraOpenAttr& attr, ChData& data);
void CameraIsp_HdrPipeReleaseBuffer(const ChData& data);

s32 CameraIsp_HdrPipeInit(u32 pipe, const ChData& data);
void CameraIsp_HdrPipeDeInit(u32 pipe, const ChData& data);

// The requests that take pipe 1 through a buffer of the ring's format at `address`.
CameraRawStoreCfg HdrStoreRequest(const ChData& data, BusAddr address);
CameraRawFetchCfg HdrFetchRequest(const ChData& data, BusAddr address);

// The lines of the ring, for an image of that height.
u32 HdrRingLines(u32 height);

}  // namespace vemo::ispmid
