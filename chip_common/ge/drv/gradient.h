// Colour gradients, as steps from one pixel to the next.
#pragma once

#include "ge/hal/fixed_point.h"
#include "ge/hal/formats.h"

namespace vemo::ge {

constexpr FixedFormat kColourStepFormat{7, kFractionBits};
// Too narrow for alpha to change by 16 or more a pixel.
constexpr FixedFormat kAlphaStepFormat{4, 11};

struct ColourDelta {
    u32 red;
    u32 green;
    u32 blue;
    u32 alpha;
};

// No distance gives no steps.
constexpr ColourDelta GE_CalcColorDelta(GfxColour start, GfxColour end, s32 distance) {
    return {.red = GE_Divide2Fixed(RedOf(end) - RedOf(start), distance, kColourStepFormat),
            .green = GE_Divide2Fixed(GreenOf(end) - GreenOf(start), distance, kColourStepFormat),
            .blue = GE_Divide2Fixed(BlueOf(end) - BlueOf(start), distance, kColourStepFormat),
            .alpha = GE_Divide2Fixed(AlphaOf(end) - AlphaOf(start), distance, kAlphaStepFormat)};
}

// The top right corner's colour in a gradient that runs along the diagonal. The rectangle must not be empty.
constexpr GfxColour DiagonalCornerColour(GfxColour start, GfxColour end, s64 width, s64 height) {
    const auto channel = [&](u8 (*of)(GfxColour)) {
        const s64 change = of(end) - of(start);
        return static_cast<u32>(of(start) + DivS64(change * width * width, width * width + height * height));
    };
    return Argb(channel(AlphaOf), channel(RedOf), channel(GreenOf), channel(BlueOf));
}

// The colour that the engine would reach after so many steps.
constexpr GfxColour ColourAfter(GfxColour start, const ColourDelta& delta, u32 steps) {
    const auto channel = [steps](u8 from, u32 step, FixedFormat format) {
        return from + ((static_cast<u32>(format.SignExtend(step)) * steps) >> format.fractionBits);
    };
    return Argb(
        channel(AlphaOf(start), delta.alpha, kAlphaStepFormat), channel(RedOf(start), delta.red, kColourStepFormat),
        channel(GreenOf(start), delta.green, kColourStepFormat), channel(BlueOf(start), delta.blue, kColourStepFormat));
}

}  // namespace vemo::ge
