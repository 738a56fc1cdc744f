// An instance of the VPE interface, and how its upper layer's formats translate into the camera core's.
#pragma once

#include <vemo/vif.h>
#include <vemo/vpe_isp.h>

#include "base/sync.h"
#include "base/time.h"
#include "ispmid/drv/modes.h"

struct VemoVpeIspInstance {
    VemoVpeIspInstanceIds ids;
    MemAllocatorCallbacks allocator;  // all null when none was given
    VemoVpeIspInputCfg input;
    u32 rotation;
    CameraSensorEarlyInit earlyInit;

    vemo::ispmid::ImageSize OutputSize() const {
        return vemo::ispmid::ImageSize{input.width, input.height}.Rotated(rotation);
    }
};

namespace vemo::ispmid {

// Keeps the calls of the interface apart. It is taken before the core mutex.
extern constinit Mutex g_VemoIspMutexLock;

inline u64 _VemoVpeIspGetSystemTimeStamp() {
    return ToUs(MonotonicTime());
}

constexpr bool IsPackedYuv(VemoVpeIspPixelFormat format) {
    return format == kVpeIspYuyv || (format >= kVpeIspUyvy && format <= kVpeIspVyuy);
}

constexpr bool IsBayer(VemoVpeIspPixelFormat format) {
    return format >= kVpeIspBayerFirst && format <= kVpeIspBayerLast;
}

constexpr CameraPixelFormat _VemoVpeIspPixelFormatToBPP(const VemoVpeIspInputCfg& input) {
    if (IsPackedYuv(input.pixelFormat)) {
        return kCameraYuv422;
    }
    if (!IsBayer(input.pixelFormat)) {
        return input.pixelFormat == kVpeIspYuv420SemiPlanar ? CameraPixelFormat{kCameraYuv420} : kCameraNone;
    }
    const bool compressed = input.compressed != 0 && input.inputMode == kVpeIspInputMemory;
    switch (input.precision) {
    case kVifPrecision10:
        return compressed ? kCameraBayerCompressed : kCameraBayer10;
    case kVifPrecision12:
        return compressed ? kCameraBayerCompressed : kCameraBayer12;
    case kVifPrecision14:
    case kVifPrecision16:
        return kCameraBayer16;
    default:
        return kCameraBayer8;
    }
}

constexpr s32 _VemoVpeIspPixelFormatToBayerID(VemoVpeIspPixelFormat format) {
    return IsBayer(format) ? static_cast<s32>(format - kVpeIspBayerFirst) : kCameraNone;
}

constexpr u32 _VemoVpeIspPixelFormatToYuvOrder(VemoVpeIspPixelFormat format) {
    return IsPackedYuv(format) && format != kVpeIspYuyv ? format - kVpeIspUyvy + 1 : 0;
}

}  // namespace vemo::ispmid
