// Shares a port's scaling between the DDA, which reduces coarsely but takes any line, and the polyphase scaler.
#include <platform/board.h>

#include "vpe/hal/log.h"
#include "vpe/hal/switches.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/limits.h"

namespace vemo::vpe {
namespace {

// Works out how far the DDA and how far the polyphase scaler each take a port's picture, and
// whether the result needs programming at all. The height is planned first, because the width that
// the line buffers can take depends on what happens vertically. The size between both stages then
// yields the factors of each. The finished geometry is checked against the limits of the format
// and the port's record, and the verdict tells whether to program it, skip it or fail.
constexpr const char* kLogTag = "HAL_SCL_IF";

constexpr u32 kRevisionWithDdaRoundingFault = 1;

// 0 stands for no scaling.
u64 __HalSclCalPortSizeRatioInfo(u64 input, u64 output) {
    // This factor is input over output: 1920 to 960 gives 2 in fixed point, and 960 to 1920 gives
    // one half.
    return input == output ? 0 : DivU64(input << kFactorShift, output);
}

bool CanScale(u64 input, u64 output) {
    // A single 0 is refused, which keeps the ratios from dividing by it. Two zeros are let
    // through, since equal lengths count as unscaled.
    if ((input == 0) != (output == 0)) {
        SCL_ERROR("Size Error In [%llu] Out [%llu]", input, output);
        return false;
    }
    return true;
}

// Leaves the polyphase scaler a whole ratio, or one just under its limit of 4.
u32 _HalSclCalDdaOutSize(u32 input, u32 output) {
    constexpr u32 kRatioLimit = 4;
    constexpr u32 kStep = 16;
    constexpr u32 kShortestStepped = 128;

    // 1000 to 300 has ratio 3, so the DDA leaves 900. 500 to 300 has ratio 1, so the length stays
    // 500 and the polyphase scaler does all the work.
    const u32 ratio = std::min(input / output, kRatioLimit);
    u32 length = ratio > 1 ? ratio * output : input;
    // 1920 to 320 is held to ratio 4 and gives 1280, which is then stepped down to 1264, a ratio
    // of 3.95. Lengths under 128 are not stepped: 200 to 20 stays at 80, exactly 4.
    while (length >= kRatioLimit * output && length >= kShortestStepped) {
        length = AlignDown(length - kStep, kStep);
    }
    return length;
}

u32 DdaTarget(u32 input, u32 output) {
    // With the switch off, the DDA aims straight at the final length.
    return gbFunc[Switch::ShareReduction] != 0 ? _HalSclCalDdaOutSize(input, output) : output;
}

bool DdaEngages(u32 input, u32 output, Switch multiplier, Switch divisor) {
    // The threshold is multiplier over divisor, so the divisor must not be 0. With 3 and 2, a
    // reduction from 1920 to 1280 stays out, being exactly 1.5, and 1920 to 1080 engages.
    const u32 threshold = (u32{gbFunc[multiplier]} << kFactorShift) / gbFunc[divisor];
    return input > output && gbFunc[Switch::Dda] != 0 && __HalSclCalPortSizeRatioInfo(input, output) > threshold;
}

// The nearest height at or below `wanted` whose factor does not make the DDA miscount; `wanted` when there is none.
u32 HeightThatRoundsWell(u32 input, u32 wanted) {
    for (u32 height = wanted; height > 0; --height) {
        // Adding input - 1 rounds the factor up. The second quotient below is the same rounded
        // division for an input one line shorter; if both agree, the height is passed over, unless
        // the factor exceeds the input. The input must be at least 2, which holds once the DDA
        // engages.
        const u32 scaled = (input - 1) + kDdaOne * height;
        const u32 factor = scaled / input;
        if (factor > input || (scaled - 1) / (input - 1) != factor) {
            return height;
        }
    }
    return wanted;
}

u32 DdaHeight(u32 input, u32 output) {
    if (!DdaEngages(input, output, Switch::DdaVerticalMultiplier, Switch::DdaVerticalDivisor)) {
        return input;
    }
    const u32 height = DdaTarget(input, output);
    return CamOsChipRevision() == kRevisionWithDdaRoundingFault ? HeightThatRoundsWell(input, height) : height;
}

// How hard the polyphase scaler works vertically: 0 not at all, else its whole ratio either way.
u8 VerticalRatioClass(u32 input, u32 afterDda, u32 output) {
    // From 1080 lines after the DDA, 720 is class 1 and 540 is class 2. Enlarging counts the same
    // way, so 540 to 1080 is class 2 as well.
    return input == output ? 0 : static_cast<u8>(std::max(afterDda, output) / std::min(afterDda, output));
}

// Whatever scales vertically needs line buffers, so a line may have to be narrowed to fit them.
u32 DdaWidth(u32 port, Size input, u32 ddaHeight, Size output) {
    const u32 buffer = LineBufferPixels(port);
    // Once the DDA changes the height, only half as wide a line passes this test.
    if (input.width <= (ddaHeight != input.height ? buffer / 2 : buffer)) {
        const bool engages =
            DdaEngages(input.width, output.width, Switch::DdaHorizontalMultiplier, Switch::DdaHorizontalDivisor);
        return engages ? DdaTarget(input.width, output.width) : input.width;
    }

    const u8 ratioClass = VerticalRatioClass(input.height, ddaHeight, output.height);
    // Nothing is scaled here, so the line keeps its width however long it is.
    if (input.width == output.width && ratioClass == 0) {
        return input.width;
    }
    const u32 widest = ratioClass <= 1 ? 2 * buffer : buffer;
    // With a buffer of 1920, shared reduction and no vertical DDA, 3840x2160 to 1920x1080 is class
    // 2 and is narrowed to 1920, whereas 2560x1440 is class 1 and keeps 3840. The minimum holds
    // back an output wider than the buffers allow.
    return std::min(DdaTarget(widest, output.width), widest);
}

// The DDA factor is output over input, the inverse of the polyphase one.
u32 DdaFactor(u32 input, u32 output) {
    return input == output ? 0 : DivRoundUp(kDdaOne * output, input);
}

bool PlanScaling(u32 port, HalSclSizeCfg& config) {
    Geometry& geometry = config.geometry;
    const Size input = geometry.AfterCrop();
    const Size output = geometry.output;
    if (!CanScale(input.height, output.height) || !CanScale(input.width, output.width)) {
        return false;
    }

    const u32 height = DdaHeight(input.height, output.height);
    geometry.afterDda = {static_cast<u16>(DdaWidth(port, input, height, output)), static_cast<u16>(height)};
    for (const Direction direction : kDirections) {
        const u32 between = geometry.afterDda.Along(direction);
        config.ddaFactor[direction] = DdaFactor(input.Along(direction), between);
        config.hvspFactor[direction] = static_cast<u32>(__HalSclCalPortSizeRatioInfo(between, output.Along(direction)));
    }
    return true;
}

constexpr u32 HeightAlignment(HalSclPixelFormat format) {
    constexpr u32 kTileLines = 64;
    // Tested first, so that the tiled format gets 64 lines and not 2.
    if (format == HalSclPixelFormat::Tile420) {
        return kTileLines;
    }
    return Is420(format) ? 2 : 1;
}

Verdict __HalSclCheckSizeRation(const HalPort& port, const Geometry& geometry) {
    constexpr u32 kWidthAlignment = 2;
    const HalSclPixelFormat format = port.Wanted().format;
    const auto [width, height] = geometry.output;

    const u32 widest = Is420(format) ? Widest420(port.index) : kLongestSide;
    // A port fed by rotation is spared the width limit but not the alignment, and the height limit
    // below holds for it too.
    if (!IsAligned(width, kWidthAlignment) || (width > widest && port.Record().mux != InputMux::Rot)) {
        SCL_ERROR("Port [%d] PostCropW [%d] must be [%d] align or small than [%d]", port.index, width, kWidthAlignment,
                  widest);
        return Verdict::SizeError;
    }
    if (!IsAligned(height, HeightAlignment(format)) || height > kLongestSide) {
        SCL_ERROR("Port [%d] PostCropH [%d] must be [%d] align or small than [%d]", port.index, height,
                  HeightAlignment(format), kLongestSide);
        return Verdict::SizeError;
    }

    const Size crop = geometry.AfterCrop();
    const Size source = geometry.source;
    // A crop larger than the source is skipped and not reported as an error, and only if the
    // instance asks for this check.
    if (port.ctx.vemo.checkCrop && (crop.width > source.width || crop.height > source.height)) {
        HAL_TRACE(kTraceRecords, "Port [%d] PreCorp WH (%d, %d) is bigger than src WH (%d, %d)", port.index, crop.width,
                  crop.height, source.width, source.height);
        return Verdict::NothingToDo;
    }
    return geometry == port.Record().geometry ? Verdict::NothingToDo : Verdict::Done;
}

}  // namespace

Verdict _HalSclGetSizeCfg(const HalPort& port, HalSclSizeCfg& config) {
    HAL_TRACE(kTraceBuilders, "Port [%d]", port.index);
    if (!port.Record().bound) {
        return Verdict::NotBound;
    }

    const PortSettings& wanted = port.Wanted();
    const Size source = port.ctx.vemo.inputSize;
    const Crop& crop = wanted.crop;
    // The wanted size stands in for the size after the DDA until PlanScaling replaces it; ports
    // that are not outputs keep it.
    config = {.geometry = {source, crop, wanted.size, wanted.size, wanted.filter}};
    HAL_TRACE(kTraceRecords, "Port [%d] XYWH (%d, %d, %d, %d)", port.index, 0, 0, source.width, source.height);
    HAL_TRACE(kTraceRecords, "Port [%d] En [%d] XYWH (%d, %d, %d, %d)", port.index, crop.enable, crop.x, crop.y,
              crop.size.width, crop.size.height);

    if (port.IsOutput() && !PlanScaling(port.index, config)) {
        return Verdict::SizeError;
    }
    const Size afterDda = config.geometry.afterDda;
    HAL_TRACE(kTraceRecords, "Port [%d] WH ( %d, %d)", port.index, afterDda.width, afterDda.height);
    HAL_TRACE(kTraceBuilders, "Port [%d] (Type, buf) = (%d, %p)", port.index, Raw(wanted.filter.kind),
              wanted.filter.table);
    return __HalSclCheckSizeRation(port, config.geometry);
}

}  // namespace vemo::vpe
