// A board with the graphics engine, and pictures to draw on.
#pragma once

#include <vemo/gfx.h>

#include <cstring>

#include "sim/graphics.h"
#include "tests/support/board.h"

namespace vemo::test {

// 32 bits to a pixel.
struct Canvas {
    u32 At(u32 x, u32 y) const {
        u32 pixel = 0;
        std::memcpy(&pixel, memory.data() + y * info.pitch + 4 * x, sizeof pixel);
        return pixel;
    }
    // Gives every pixel a value of its own.
    void Number() const {
        for (u32 pixel = 0; pixel < info.width * info.height; ++pixel) {
            std::memcpy(memory.data() + 4 * pixel, &pixel, sizeof pixel);
        }
    }
    std::vector<u8> Bytes() const { return {memory.bytes.begin(), memory.bytes.end()}; }

    sim::Memory::Buffer memory;
    GfxBuffer info;
};

struct GeRig {
    static constexpr GfxPaint kWhite{.format = GFX_FORMAT_ARGB8888, .startColour = 0xFFFFFFFF};

    GeRig() { board.Load(); }

    GfxResult Start(GfxConfig config = {}) { return KApi_GFX_Init(&config); }

    Canvas NewCanvas(u32 width, u32 height) {
        const sim::Memory::Buffer memory = board.Allocate(4 * width * height);
        return {memory, {Raw(memory.bus), 0, width, height, 4 * width, GFX_FORMAT_ARGB8888}};
    }
    // A new canvas that is the destination, and the clip window.
    Canvas DrawOn(u16 width, u16 height) {
        const Canvas canvas = NewCanvas(width, height);
        KApi_GFX_SetDstBufferInfo(&canvas.info, 0);
        Clip(width - 1, height - 1);
        return canvas;
    }

    static void Clip(u16 right, u16 bottom) {
        const GfxPoint topLeft{0, 0};
        const GfxPoint bottomRight{right, bottom};
        KApi_GFX_SetClip(&topLeft, &bottomRight);
    }
    static GfxResult Fill(GfxRect rect, GfxPaint paint = kWhite) {
        const GfxRectFill fill{.rect = rect, .paint = paint};
        return KApi_GFX_RectFill(&fill);
    }
    static GfxResult Blit(GfxRect from, GfxRect to, u32 flags = 0) {
        const GfxDrawRect draw{from, {.x0 = to.x, .y0 = to.y, .width0 = to.width, .width1 = to.height}};
        return KApi_GFX_BitBlt(&draw, flags);
    }

    // Some of the registers that a command saw; by default the last one.
    std::vector<u32> Seen(std::initializer_list<u32> indexes, size_t command = SIZE_MAX) const {
        std::vector<u32> values;
        for (const u32 index : indexes) {
            values.push_back(engine.commands.at(std::min(command, engine.commands.size() - 1))[index]);
        }
        return values;
    }

    Board board;
    sim::Graphics& engine = board.chip.Add<sim::Graphics>();
};

using Values = std::vector<u32>;

}  // namespace vemo::test
