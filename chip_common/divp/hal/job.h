// The record of a channel's latest job. The driver fills in what is asked for, and the register layer how it scales.
#pragma once

#include <vemo/divp.h>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace vemo::divp {

enum class DivpPixelFormat : u8 {
    Yuyv,
    Yvyu,
    Uyvy,
    Vyuy,
    Rgb565,
    Argb8888,
    Abgr8888,
    Yuv420Sp,
    Yvu420Sp,
    Yuv422Sp,
    Yvu422Sp,
    Yuv422Planar,
    Yuv420Planar,
    Tile,
    Unknown,
};

struct Frame {
    using enum DivpPixelFormat;

    constexpr bool IsOneOf(std::initializer_list<DivpPixelFormat> formats) const {
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    }
    constexpr bool IsPacked422() const { return format <= Vyuy; }
    constexpr bool IsRgb32() const { return format == Argb8888 || format == Abgr8888; }
    // With a chroma plane of half the height.
    constexpr bool HasTwoPlanes() const { return format == Yuv420Sp || format == Yvu420Sp || format == Tile; }
    constexpr bool HasChromaFirst() const { return format == Uyvy || format == Vyuy; }
    constexpr bool HasCrFirst() const { return IsOneOf({Yvyu, Vyuy, Yvu420Sp, Yvu422Sp}); }
    // Of the first plane.
    constexpr u32 PixelBytes() const { return format <= Rgb565 ? 2 : IsRgb32() ? 4 : 1; }
    constexpr u32 ChromaPitch() const { return HasTwoPlanes() ? pitch : 0; }

    u16 width;
    u16 height;
    u16 pitch;  // pixels
    std::array<BusAddr, 3> planes;
    DivpPixelFormat format;
};

// What a scaling stage does in one direction.
struct Scaling {
    constexpr bool IsOn() const { return input != output; }

    u16 input;
    u16 output;
    u64 ratio;  // in the stage's own form
};

struct Stage {
    Scaling horizontal;
    Scaling vertical;
};

enum class FilterMode : u8 { Off, Linear, FromSram };

struct FilterModes {
    // The factor above which luma is filtered by the SRAM's coefficients.
    u64 ratioThreshold;
    bool wideLines;
    FilterMode lumaHorizontal;
    FilterMode chromaHorizontal;
    FilterMode lumaVertical;
    FilterMode chromaVertical;
};

struct DivpHalInst {
    constexpr bool IsQuarterTurn() const { return rotation == kDivpRotate90 || rotation == kDivpRotate270; }
    constexpr bool ReadsMemory() const { return source == kDivpSourceDram; }

    bool used;
    bool interrupts;
    u32 rotation;
    bool cropped;
    DivpWindow crop;
    Stage dda;
    // The whole scaling, until the DDA has been given its share.
    Stage hvsp;
    FilterModes filters;
    bool mirror;
    bool flip;
    u32 source;
    Frame input;
    Frame output;
    // Null for the CPU. It is the caller's, so not to be used once the job is programmed.
    CmdqInterface* queue;
    u16 frames;
};

}  // namespace vemo::divp
