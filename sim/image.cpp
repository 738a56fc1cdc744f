/*
 * Moves a picture between memory and an Image. Read and Write both run ForEachByte, in which
 * SampleAt says what a byte stands for, so the two directions follow one description of the
 * layout.
 */
#include "sim/image.h"

namespace vemo::sim {
namespace {

using Kind = ImageLayout::Kind;

// Which component of which pixel a byte of a line holds.
struct Sample {
    u32 x;
    u32 component;
    bool isChroma;
};

Sample SampleAt(const ImageLayout& layout, u32 plane, u32 byte) {
    // The two chroma components are 1 and 2, and crFirst swaps them by flipping `second`.
    const auto chroma = [&](u32 pair, u32 second) { return Sample{2 * pair, 1 + (second ^ layout.crFirst), true}; };
    switch (layout.kind) {
    case Kind::Packed422:
        // In YUYV, byte 4 is the luma of pixel 2, and byte 5 is the first chroma byte of pair 1,
        // so Cb for pixels 2 and 3.
        return (byte % 2 == 0) == layout.chromaFirst ? chroma(byte / 4, byte / 2 % 2) : Sample{byte / 2, 0, false};
    case Kind::SemiPlanar:
        return plane > 0 ? chroma(byte / 2, byte % 2) : Sample{byte, 0, false};
    case Kind::Planar:
        return plane > 0 ? chroma(byte, plane - 1) : Sample{byte, 0, false};
    case Kind::TwoBytes:
        return {byte / 2, byte % 2, false};
    default:
        return {byte / 4, byte % 4, false};
    }
}

// Calls visit(byte, sample, y, lines) for each byte of the picture, which stands for `lines` lines from y on.
template <typename Visit>
void ForEachByte(const ImageLayout& layout, Memory& memory, Visit visit) {
    for (u32 plane = 0; plane < layout.Planes(); ++plane) {
        const u32 lines = plane > 0 && layout.halfHeightChroma ? 2 : 1;
        for (u32 line = 0; line < layout.Lines(plane); ++line) {
            const u32 address = layout.address[plane] + line * static_cast<u32>(layout.pitch[plane]);
            const std::span<u8> bytes = memory.Dma(address, layout.LineBytes(plane), "a picture's DMA");
            for (u32 byte = 0; byte < bytes.size(); ++byte) {
                visit(bytes[byte], SampleAt(layout, plane, byte), line * lines, lines);
            }
        }
    }
}

}  // namespace

u32 ImageLayout::Planes() const {
    if (kind == Kind::Planar) {
        return 3;
    }
    return kind == Kind::SemiPlanar ? 2 : 1;
}

u32 ImageLayout::LineBytes(u32 plane) const {
    switch (kind) {
    case Kind::SemiPlanar:
        // This holds for the chroma plane too: half as many samples across, but two bytes for
        // each.
        return width;
    case Kind::Planar:
        return plane > 0 ? width / 2 : width;
    case Kind::FourBytes:
        return 4 * width;
    default:
        return 2 * width;
    }
}

Image ImageLayout::Read(Memory& memory) const {
    Image image(width, height);
    ForEachByte(*this, memory, [&](u8 byte, Sample sample, u32 firstLine, u32 lines) {
        // With an odd width the last pair has one pixel: at width 5, the pair at x 4 ends at 5 and
        // not at 6.
        const u32 end = std::min(sample.x + (sample.isChroma ? 2 : 1), width);
        for (u32 y = firstLine; y < firstLine + lines; ++y) {
            for (u32 x = sample.x; x < end; ++x) {
                image.At(x, y)[sample.component] = byte;
            }
        }
    });
    return image;
}

// The image must be at least width by height, as At checks no bounds.
void ImageLayout::Write(Memory& memory, const Image& image) const {
    ForEachByte(*this, memory,
                [&](u8& byte, Sample sample, u32 y, u32) { byte = image.At(sample.x, y)[sample.component]; });
}

}  // namespace vemo::sim
