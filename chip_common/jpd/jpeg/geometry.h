// The picture's grid of MCUs, and the scale that brings it within the caller's largest size.
#pragma once

#include "jpd/jpeg/error.h"
#include "jpd/jpeg/headers.h"

namespace vemo::jpd {

struct Geometry {
    // The source in whole MCUs, in pixels.
    u32 AlignedWidth() const { return mcus.across * mcuPixels.across; }
    u32 AlignedHeight() const { return mcus.down * mcuPixels.down; }
    u32 ScaleFactor() const { return 1u << scaleRatio; }

    u32 sampling;  // a JPD_SAMPLING_*
    Extent mcuPixels;
    Extent mcus;

    u32 scaleRatio;
    // The engine scales whole output blocks only, so it may have to leave the last columns of MCUs out.
    u32 regionWidth;
    u16 ImgWidth;
    u16 ImgHeight;

    // Only shown, in /proc.
    u16 AlignedImgWidth;
    u16 AlignedImgHeight;
    u16 AlignedImgPitch;
};

// The first, then the second.
Failure JPEG_calc_block(const Headers& headers, Geometry& geometry);
Failure JPEG_Get_ScaleInfo(JpdSize source, JpdSize largest, Geometry& geometry);

// The MCUs of the latest scan, as T.81 A.2 counts them. A scan of one component has a block to an MCU.
Extent McusOfScan(const Headers& headers, const Geometry& geometry);

}  // namespace vemo::jpd
