#include "jpd/jpeg/geometry.h"

#include <limits>

#include "base/math.h"

namespace vemo::jpd {
namespace {

using jpeg::kBlockSide;

constexpr u32 kMostBlocksPerMcuRow = 6144;
constexpr u32 kLargestScaleRatio = 3;
constexpr u32 kColourComponents = 3;
constexpr Extent kSingleBlock{1, 1};

// The luma sampling of each JPD_SAMPLING_* from 4:4:4 on.
constexpr Extent kColourSamplings[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 1}};

std::optional<u32> ColourSampling(std::span<const Component> components) {
    const Component& luma = components[0];
    const bool isRgb = luma.sampling == kSingleBlock && (luma.id == 'R' || luma.id == 'G' || luma.id == 'B');
    const Extent* known = std::ranges::find(kColourSamplings, luma.sampling);
    if (isRgb || known == std::end(kColourSamplings) || components[1].sampling != kSingleBlock ||
        components[2].sampling != kSingleBlock) {
        return std::nullopt;
    }
    return JPD_SAMPLING_444 + static_cast<u32>(known - kColourSamplings);
}

u32 ScaleRatio(JpdSize source, JpdSize largest) {
    u32 ratio = 0;
    while (ratio < kLargestScaleRatio &&
           (source.width > largest.width << ratio || source.height > largest.height << ratio)) {
        ++ratio;
    }
    return ratio;
}

}  // namespace

Failure JPEG_calc_block(const Headers& headers, Geometry& geometry) {
    if (headers.componentCount != 1 && headers.componentCount != kColourComponents) {
        return Error::UnsupportedComponentCount;
    }
    const std::optional<u32> sampling =
        headers.componentCount == 1 ? u32{JPD_SAMPLING_GREY} : ColourSampling(headers.Components());
    if (!sampling) {
        return Error::UnsupportedSampling;
    }
    const Extent luma = headers.components[0].sampling;
    geometry.sampling = *sampling;
    geometry.mcuPixels = {luma.across * kBlockSide, luma.down * kBlockSide};
    geometry.mcus = {DivRoundUp(headers.size.width, geometry.mcuPixels.across),
                     DivRoundUp(headers.size.height, geometry.mcuPixels.down)};

    const u32 blocksPerMcu = luma.across * luma.down + headers.componentCount - 1;
    return blocksPerMcu * geometry.mcus.across > kMostBlocksPerMcuRow ? Error::TooWide : Failure{};
}

Failure JPEG_Get_ScaleInfo(JpdSize source, JpdSize largest, Geometry& geometry) {
    constexpr u32 kLargestSide = std::numeric_limits<u16>::max();
    const u32 width = geometry.AlignedWidth();
    const u32 height = geometry.AlignedHeight();
    geometry.scaleRatio = ScaleRatio(source, largest);
    const u32 factor = geometry.ScaleFactor();
    geometry.regionWidth = AlignDown(width, kBlockSide * factor);
    if (height > kLargestSide) {
        return Error::BadHeight;
    }
    if (width > kLargestSide || geometry.regionWidth == 0) {
        return Error::BadWidth;
    }

    geometry.ImgWidth = static_cast<u16>(width / factor);
    geometry.ImgHeight = static_cast<u16>(height / factor);
    geometry.AlignedImgPitch = static_cast<u16>(geometry.regionWidth / factor);
    geometry.AlignedImgWidth = geometry.regionWidth != width ? geometry.AlignedImgPitch : source.width / factor;
    geometry.AlignedImgHeight = static_cast<u16>(DivRoundUp(source.height, factor));
    return {};
}

Extent McusOfScan(const Headers& headers, const Geometry& geometry) {
    if (headers.scan.componentCount > 1) {
        return geometry.mcus;
    }
    // Luma has the largest factors in every sampling that the engine takes.
    const Extent largest = headers.components[0].sampling;
    const Extent own = headers.components[headers.scan.components[0]].sampling;
    return {DivRoundUp(DivRoundUp(headers.size.width * own.across, largest.across), kBlockSide),
            DivRoundUp(DivRoundUp(headers.size.height * own.down, largest.down), kBlockSide)};
}

}  // namespace vemo::jpd
