#include "jpe/hal/picture.h"

namespace vemo::jpe {
namespace {

constexpr u32 kPackedBytesPerPixel = 2;

Planes PlanesAt(Format format, const InputConfig& input, u32 stride, u32 x, u32 y) {
    if (Is420(format)) {
        return {input.luma + x + y * stride, input.chroma + x + y * stride / 2};
    }
    return {input.luma + (x + y * stride) * kPackedBytesPerPixel, 0};
}

}  // namespace

InputLayout LayOutInput(const SizeConfig& size, const InputConfig& input) {
    const bool planar = Is420(size.format);
    const u32 stride = std::max(planar ? input.strideBytes : input.strideBytes / kPackedBytesPerPixel, size.width);
    if (input.mode == InputMode::Frame) {
        return {.stride = stride, .planes = PlanesAt(size.format, input, stride, size.crop.x, size.crop.y)};
    }
    const Planes origin = PlanesAt(size.format, input, stride, 0, 0);
    if (input.mode != InputMode::Ring) {
        return {.stride = stride, .planes = origin};
    }

    const u32 rowLines = MacroblockHeight(size.format);
    const u32 startRow = input.ringStartLine / rowLines;
    // A packed ring is given by its entry point alone, the first byte of its start row, where the engine starts the
    // picture. A packed line holds two bytes a pixel.
    const Planes packedStart{input.luma + startRow * rowLines * stride * kPackedBytesPerPixel, 0};
    return {
        .stride = stride,
        .planes = planar ? origin : Planes{},
        .ringStart = planar ? PlanesAt(size.format, input, stride, 0, startRow * rowLines) : packedStart,
        .ringStartRow = startRow,
        .ringLastRow = input.ringHeight / rowLines - 1,
    };
}

}  // namespace vemo::jpe
