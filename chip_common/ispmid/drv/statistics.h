// Copies of a channel's latest statistics.
#pragma once

#include <vemo/isp_stats.h>

#include <span>

namespace vemo::ispmid {

// These answer the bytes copied: 0 while there are no statistics, and -1 for a missing channel or buffer.
// `which` picks the second AE area, the AWB area of the HDR pipe, or the second histogram.
s32 CameraGetAeStats(u32 channel, u32 which, u32 capacity, void* buffer, u32* across, u32* down);
s32 CameraGetAwbStats(u32 channel, u32 which, u32 capacity, void* buffer, u32* across, u32* down);
s32 CameraGetHistoStats(u32 channel, u32 which, u32 size, void* buffer);
s32 CameraGetAfStats(u32 channel, u32 size, void* buffer, u32 window);
s32 CameraGetRgbIrHistoStats(u32 channel, u32 size, void* buffer);

// Channel 0's AE or AWB area, whole. `buffer` is kernel memory, and Capture3ABytes long.
enum CaptureType : u32 { kCaptureAe, kCaptureAwb };
constexpr u32 Capture3ABytes(u32 type) {
    return type == kCaptureAe ? sizeof(IspStatsBuffer::ae) : type == kCaptureAwb ? sizeof(IspStatsBuffer::awb) : 0;
}
// Answers the bytes copied, or -1 without channel 0.
s32 CameraCapture3AStatistic(u32 type, std::span<u8> buffer);

}  // namespace vemo::ispmid
