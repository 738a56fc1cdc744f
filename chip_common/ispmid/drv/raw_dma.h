// The DMAs that bring frames from memory into the ISP, and take them out.
#pragma once

#include <vemo/camera.h>

namespace vemo::ispmid {

s32 CameraRawFetchLocked(u32 channel, u32 pipe, CameraRawFetchCfg request);
s32 CameraRawFetchTriggerLocked(u32 channel, u32 pipe);
s32 CameraRawStoreLocked(u32 channel, u32 node, CameraRawStoreCfg& request);

// Program a raw DMA through whichever writers are installed.
s32 CameraIsp_RdmaConfig(u32 pipe, const CameraRawFetchCfg& request);
s32 CameraIsp_WdmaConfig(u32 node, CameraRawStoreCfg& request);

// How a frame of that format lies in memory; only 10 and 12 bits can be compressed.
IspPrecision PrecisionInMemory(CameraPixelFormat format, bool compress);

bool CameraCheckExtWdma420();

// The tags of the two read DMAs. The interrupt takes a finished frame's fence and channel from them.
constexpr u32 kFrameFenceTag = 0;
constexpr u32 kChannelTag = 1;
// How far the frame has come, in the channel tag; neither bit means that it is complete.
constexpr u16 kTagSettingUp = 0x8000;
constexpr u16 kTagFetching = 0x4000;

}  // namespace vemo::ispmid
