// One-shot captures for tools: a raw frame, the second exposure of an HDR pair, or the finished picture.
#pragma once

#include <optional>

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// Arms or disarms a capture of a CameraStoreNode. The size must be the node's own. Rows are width x 2 bytes.
s32 CameraISP_ImageStoreEnable(u32 channel, bool enable, BusAddr address, u32 width, u32 height, u32 node);

// Real time only. Captures what enters pipe 0, or pipe 1 of an HDR channel; other numbers do nothing.
s32 CameraIsp_CaptureRawImage(u32 channel, u32 pipe, BusAddr address);
s32 CameraIsp_CaptureHdrPipeRawImage(u32 channel, bool enable, BusAddr address, u32 width, u32 height,
                                     CameraPixelFormat format);

enum ImageKind : u32 { kImageOutput, kImageRaw, kImageRaw12 };
s32 CameraISP_ImageGetResolution(u32 channel, u32 kind, u32* width, u32* height, u32* format);

// The stores that have finished since the capture was armed.
s32 CameraISP_ImageStoreGetCounter(u32 channel, u32* counter);

// Takes the address at which a tool wants the channel's next memory frame.
std::optional<BusAddr> CameraIspCheckExtDmaRequestFromTool(u32 channel);

// The ISP's capture callbacks know their channel by its number, so that one which is already queued finds it gone.
void WatchSlot(IspIrqWqSlot slot, IspCallback callback, const ChData& data);
void ClearSlot(IspIrqWqSlot slot);
void ClearCaptureSlots(const ChData& data);
// For such a callback: its open channel, or null.
ChData* ChannelOfCallback(void* argument);

// ISP callbacks, which take the core mutex.
void CameraISP_ImageStoreLineCntHitProc(void* argument, u32 eventWord);
void CameraIsp_HdrPipeRdmaDoneProc(void* argument, u32 eventWord);

// In the counter while an HDR capture has pipe 1 diverted.
constexpr u32 kHdrCaptureDiverted = 1u << 31;

}  // namespace vemo::ispmid
