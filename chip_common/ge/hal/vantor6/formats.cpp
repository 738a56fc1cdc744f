/*
 * Describes what this engine can do: a table of pixel formats, and the chip properties from which
 * the geometry code takes its reduction limit. GE_GetFmtCaps tells whether a format can serve as
 * source or destination. HardwareFormat then gives the engine's own code for it and relies on that
 * check having been made.
 */
#include "ge/hal/formats.h"

#include <array>

namespace vemo::ge {
namespace {

// None is zero, so table entries that are never filled in count as unsupported.
enum class Uses : u8 { None, Source, Destination, Both };

struct Format {
    Uses uses;
    u8 hardwareCode;
    u8 bytesPerPixel;
    // For the index formats this is the number of pixels in a byte. For the others it makes 32
    // bytes: 16 pixels of 2 bytes or 8 of 4.
    u8 pixelsPerUnit;
};

constexpr u32 kFormatCodes = 32;
constexpr FormatCaps kUnsupported{.format = 0xFFFF, .addressAlignment = 4, .pitchAlignment = 4, .bytesPerPixel = 4};

// Indexed by the GFX format code and built at compile time. Only the uses tell whether an entry is
// filled, because hardware code 0 is a real one, that of GFX_FORMAT_INDEX1.
constexpr std::array<Format, kFormatCodes> kFormats = [] {
    std::array<Format, kFormatCodes> formats{};
    formats[GFX_FORMAT_INDEX1] = {Uses::Source, 0, 1, 8};
    formats[GFX_FORMAT_INDEX2] = {Uses::Source, 1, 1, 4};
    formats[GFX_FORMAT_INDEX4] = {Uses::Source, 2, 1, 2};
    formats[GFX_FORMAT_INDEX8] = {Uses::Both, 4, 1, 1};
    formats[GFX_FORMAT_PACKED2266] = {Uses::Both, 6, 2, 16};
    formats[GFX_FORMAT_PACKED1555] = {Uses::Both, 7, 2, 16};
    formats[GFX_FORMAT_RGB565] = {Uses::Both, 8, 2, 16};
    formats[GFX_FORMAT_ARGB1555] = {Uses::Both, 9, 2, 16};
    formats[GFX_FORMAT_ARGB4444] = {Uses::Both, 10, 2, 16};
    formats[GFX_FORMAT_ARGB1555_OUTPUT] = {Uses::Destination, 12, 2, 16};
    formats[GFX_FORMAT_RAW16] = {Uses::Both, 14, 2, 16};
    formats[GFX_FORMAT_ARGB8888] = {Uses::Both, 15, 4, 8};
    formats[GFX_FORMAT_ALTERNATE1555] = {Uses::Both, 16, 2, 16};
    formats[GFX_FORMAT_ALTERNATE4444] = {Uses::Both, 19, 2, 16};
    formats[GFX_FORMAT_ALTERNATE8888_A] = {Uses::Both, 29, 4, 8};
    formats[GFX_FORMAT_ALTERNATE8888_B] = {Uses::Both, 31, 4, 8};
    formats[GFX_FORMAT_ALTERNATE8888_C] = {Uses::Both, 30, 4, 8};
    return formats;
}();

}  // namespace

// A shift of 5 limits reduction to a factor of 1 << 5 = 32, the figure that also stands in
// downScaleCaps. The two have to change together.
constinit const ChipProperties g_GeChipPro{
    .multiPixelCaps{.pixels = 16, .supported = false},
    .hasMultiPixelMode = true,
    .hasBlitModeSwitch = true,
    .reportedSwitch = 0,
    .hasTwoSourceBlit = false,
    .downScaleCaps{{1, 32, 1, 1}},
    .downScaleShift = 5,
};

// Any use other than GFX_USE_SOURCE is taken as destination. The caps are filled in on failure
// too: GFX_FORMAT_INDEX4 as a destination gives kUnsupported and BadFormat.
Status GE_GetFmtCaps(u32 format, u32 use, FormatCaps& caps) {
    const Format row = format < kFormatCodes ? kFormats[format] : Format{};
    const Uses wanted = use == GFX_USE_SOURCE ? Uses::Source : Uses::Destination;
    if (row.uses != Uses::Both && row.uses != wanted) {
        caps = kUnsupported;
        return Status::BadFormat;
    }
    caps = {.format = format,
            .addressAlignment = row.bytesPerPixel,
            .pitchAlignment = row.bytesPerPixel,
            .bytesPerPixel = row.bytesPerPixel,
            .pixelsPerUnit = row.pixelsPerUnit};
    return Status::Ok;
}

// Does not check its index, so the format must be below kFormatCodes. An unsupported one gives 0,
// the same as GFX_FORMAT_INDEX1.
u32 HardwareFormat(u32 format) {
    return kFormats[format].hardwareCode;
}

}  // namespace vemo::ge
