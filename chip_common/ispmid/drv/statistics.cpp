#include "ispmid/drv/statistics.h"

#include "ispmid/drv/handler.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kHistogramBytes = 256;

s32 CopyArea(void* buffer, const void* area, u32 bytes, u32 offset = 0) {
    if (area == nullptr) {
        return 0;
    }
    std::memcpy(buffer, static_cast<const u8*>(area) + offset, bytes);
    return static_cast<s32>(bytes);
}

// `grid` is an IspAeWinParam or an IspAwbWinParam.
template <typename Block>
s32 CopyGrid(void* buffer, u32 capacity, const void* area, const auto& grid, u32* across, u32* down) {
    *across = grid.blocksAcross;
    *down = grid.blocksDown;
    return CopyArea(buffer, area, std::min<u32>(*across * *down * sizeof(Block), capacity));
}

}  // namespace

s32 CameraGetAeStats(u32 channel, u32 which, u32 capacity, void* buffer, u32* across, u32* down) {
    const ChData* data = RequireChannel(channel, buffer, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    const IspStatisBufInfo& areas = data->statistics.areas;
    return CopyGrid<IspAeBlock>(buffer, capacity, which == 0 ? areas.ae : areas.secondAe, data->inOut.aeParam, across,
                                down);
}

s32 CameraGetAwbStats(u32 channel, u32 which, u32 capacity, void* buffer, u32* across, u32* down) {
    const ChData* data = RequireChannel(channel, buffer, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    const IspStatisBufInfo& areas = data->statistics.areas;
    return CopyGrid<IspAwbBlock>(buffer, capacity, which == 1 ? areas.awbHdr : areas.awb, data->inOut.awbParam, across,
                                 down);
}

s32 CameraGetHistoStats(u32 channel, u32 which, u32 size, void* buffer) {
    const ChData* data = RequireChannel(channel, buffer, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    const void* histograms[] = {data->statistics.areas.histogram0, data->statistics.areas.histogram1};
    return which < std::size(histograms) ? CopyArea(buffer, histograms[which], std::min(size, kHistogramBytes)) : 0;
}

s32 CameraGetAfStats(u32 channel, u32 size, void* buffer, u32 window) {
    const ChData* data = RequireChannel(channel, buffer, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    const u32 bytes = std::min<u32>(size, kIspAfRowBytes);
    return window < kIspAfWindows ? CopyArea(buffer, data->statistics.areas.af, bytes, bytes * window) : 0;
}

s32 CameraGetRgbIrHistoStats(u32 channel, u32 size, void* buffer) {
    const ChData* data = RequireChannel(channel, buffer, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    if (!IspMid_IsRGBIRType(data->inOut.rgbIrFormat)) {
        return 0;
    }
    return CopyArea(buffer, data->statistics.areas.rgbIr, std::min<u32>(size, sizeof(IspStatsBuffer::rgbIr)));
}

s32 CameraCapture3AStatistic(u32 type, std::span<u8> buffer) {
    const ChData* data = FindOpenChannel(0);
    if (data == nullptr) {
        ISP_ERROR("%s, data:NULL\n", __func__);
        return kFailed;
    }
    const u32 bytes = std::min<u32>(Capture3ABytes(type), buffer.size());
    if (Capture3ABytes(type) == 0) {
        ISP_INFO("CameraCapture3AStatistic: Invalid type!!!!\n");
    }
    ISP_INFO("CameraCapture3AStatistic: type=%d , BufAddr=0x%X, nCopySize = %d\n", type, AddressBits(buffer.data()),
             bytes);
    const IspStatisBufInfo& areas = data->statistics.areas;
    return bytes != 0 ? CopyArea(buffer.data(), type == kCaptureAe ? areas.ae : areas.awb, bytes) : 0;
}

}  // namespace vemo::ispmid
