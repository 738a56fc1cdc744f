// A whole picture with full-resolution colour, and the layouts in which a DMA finds one in memory.
#pragma once

#include <array>
#include <vector>

#include "sim/core/memory.h"

namespace vemo::sim {

// Y, Cb, Cr; or a pixel's bytes as they lie in memory.
using Pixel = std::array<u8, 4>;

struct Image {
    Image(u32 imageWidth = 0, u32 imageHeight = 0)
        : width(imageWidth), height(imageHeight), pixels(size_t{imageWidth} * imageHeight) {}

    // An image whose pixel at (x, y) is `pixelAt(x, y)`.
    template <typename Function>
    static Image Of(u32 width, u32 height, Function pixelAt) {
        Image image(width, height);
        for (u32 y = 0; y < height; ++y) {
            for (u32 x = 0; x < width; ++x) {
                image.At(x, y) = pixelAt(x, y);
            }
        }
        return image;
    }

    Pixel& At(u32 x, u32 y) { return pixels[size_t{y} * width + x]; }
    const Pixel& At(u32 x, u32 y) const { return pixels[size_t{y} * width + x]; }
    bool operator==(const Image&) const = default;

    u32 width;
    u32 height;
    std::vector<Pixel> pixels;
};

// Reading repeats a chroma sample over the pixels that share it, and writing takes it from the first of them.
struct ImageLayout {
    enum class Kind { Packed422, SemiPlanar, Planar, TwoBytes, FourBytes };

    u32 Planes() const;
    u32 LineBytes(u32 plane) const;
    u32 Lines(u32 plane) const { return plane > 0 && halfHeightChroma ? height / 2 : height; }

    Image Read(Memory& memory) const;
    void Write(Memory& memory, const Image& image) const;

    Kind kind = Kind::SemiPlanar;
    bool halfHeightChroma = false;
    bool crFirst = false;
    // Of a packed pair: UYVY, not YUYV.
    bool chromaFirst = false;
    u32 width = 0;
    u32 height = 0;
    // The bus address of each plane's first line, and the bytes from one line to the next, which may be negative.
    std::array<u32, 3> address{};
    std::array<s32, 3> pitch{};
};

}  // namespace vemo::sim
