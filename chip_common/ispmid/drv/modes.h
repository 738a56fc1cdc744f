// What follows from a channel's mode and formats, and the camera core's results and units.
#pragma once

#include <vemo/camera.h>
#include <vemo/isp.h>

namespace vemo::ispmid {

constexpr s32 kOk = 0;
constexpr s32 kFailed = -1;

constexpr u32 kUnityGain = 1024;
constexpr u32 kDmaAlignment = 16;  // bytes

// The Bayer pipes. The second carries the other exposure of an HDR pair.
constexpr u32 kPipe0 = 0;
constexpr u32 kPipe1 = 1;

constexpr bool IspMid_IsFrameMode(ChannelMode mode) {
    return mode == kIspModeFrame || mode == kIspModeFrameHdr || mode == kIspModeFrameBypass;
}

constexpr bool IspMid_IsEnableHdrPipe(ChannelMode mode) {
    return mode == kIspModeRealTimeHdr || mode == kIspModeFrameHdr;
}

constexpr bool IspMid_IsHdrType(CameraHdrType type) {
    return type >= kCameraHdrVirtualChannel && type <= kCameraHdrLineInterleaved;
}

constexpr bool IspMid_IsRGBIRType(u32 rgbIrFormat) {
    return rgbIrFormat < kIspRgbIrNone;
}

// Whether the pipe carries 16 bits, which a curve has to bring down to 12.
constexpr bool IspMid_IsGamma16to12Enable(ChannelMode mode, CameraHdrType type, CameraPixelFormat format) {
    return IspMid_IsEnableHdrPipe(mode) || format == kCameraBayer16 || IspMid_IsHdrType(type);
}

inline bool IspMid_IsPost3DNR(ChannelMode mode, CameraHdrType type) {
    return DrvIsp_IsHwPost3DNR() != 0 || IspMid_IsEnableHdrPipe(mode) || IspMid_IsHdrType(type);
}

constexpr bool IsYuvFormat(CameraPixelFormat format) {
    return format == kCameraYuv422 || format == kCameraYuv420;
}

constexpr bool IsLumaFirst(u32 yuvOrder) {
    return yuvOrder == 0 || yuvOrder == 2;
}

constexpr bool SwapsAxes(u32 rotation) {
    return rotation == kIspRotate90 || rotation == kIspRotate270 || rotation == kIspRotateTranspose ||
           rotation == kIspRotateAntiTranspose;
}

constexpr IspPrecision PrecisionOf(CameraPixelFormat format) {
    switch (format) {
    case kCameraBayer8:
        return kIspPrecision8;
    case kCameraBayer10:
        return kIspPrecision10;
    case kCameraBayer12:
        return kIspPrecision12;
    case kCameraBayerCompressed:
        return kIspPrecisionCompressed;
    default:
        return kIspPrecision16;
    }
}

struct ImageSize {
    u32 width;
    u32 height;

    constexpr ImageSize Rotated(u32 rotation) const { return SwapsAxes(rotation) ? ImageSize{height, width} : *this; }
    constexpr bool operator==(const ImageSize&) const = default;
};

}  // namespace vemo::ispmid
