// Pictures to encode, a look into the files that come out, and the fixture of the JPEG encoder's tests.
#pragma once

#include <gmock/gmock.h>

#include <functional>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/jpe/jpe_rig.h"

namespace vemo::test {

using Bytes = std::vector<u8>;

// Ripples that differ in each direction and each component, so that a swap or a shift shows.
struct Scene {
    u32 noise = 0;
    u32 shift = 0;

    u8 Sample(u32 component, u32 x, u32 y) const {
        const auto ripple = [](u32 position, u32 period) {
            return static_cast<u32>(std::abs(static_cast<s32>(position % period * 128 / period) - 64));
        };
        x += shift;
        if (component != 0) {
            return static_cast<u8>(component == 1 ? 60 + ripple(x + y, 90) : 190 - ripple(y + x / 3, 70));
        }
        const u32 hash = (x * 2654435761u ^ y * 40503u) * 2246822519u >> 16;
        return static_cast<u8>(30 + ripple(x, 7) + ripple(y + x / 4, 38) + hash % (noise + 1));
    }

    // Byte offsets of the lines of the two planes: by default the luma plane, then the chroma plane behind it.
    struct Layout {
        std::function<u32(u32)> lumaLine;
        std::function<u32(u32)> chromaLine;
    };

    void Draw(const JpePicture& picture, std::span<u8> bytes, Layout layout = {}) const {
        if (!layout.lumaLine) {
            layout.lumaLine = [&](u32 line) { return line * picture.Stride(); };
            layout.chromaLine = [&](u32 line) { return picture.ChromaOffset() + line * picture.Stride(); };
        }
        const u32 crFirst = picture.format % 2;
        for (u32 y = 0; y < picture.height; ++y) {
            const u32 luma = layout.lumaLine(y);
            const u32 chromaAt = picture.IsPacked() ? 0 : layout.chromaLine(y / 2);
            for (u32 x = 0; x < picture.width; ++x) {
                const u8 chroma = Sample(1 + (x % 2 ^ crFirst), x & ~1u, y);
                if (picture.IsPacked()) {
                    bytes[luma + 2 * x] = Sample(0, x, y);
                    bytes[luma + 2 * x + 1] = chroma;
                } else {
                    bytes[luma + x] = Sample(0, x, y);
                    bytes[chromaAt + x] = chroma;
                }
            }
        }
    }

    BusAddr Place(Board& board, const JpePicture& picture) const {
        const sim::Memory::Buffer buffer = board.Allocate(picture.Bytes());
        Draw(picture, buffer.bytes);
        return buffer.bus;
    }
};

enum Marker : u8 { kDht = 0xC4, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD, kApp15 = 0xEF, kCom = 0xFE };

// The payloads of a header's segments with that marker, joined.
inline Bytes Payloads(const Bytes& file, Marker marker) {
    Bytes payloads;
    for (size_t at = 2; at + 4 <= file.size() && file[at + 1] != kSos;) {
        const size_t end = at + 2 + file[at + 2] * 256u + file[at + 3];
        if (file[at + 1] == marker) {
            payloads.insert(payloads.end(), &file[at + 4], &file[end]);
        }
        at = end;
    }
    return payloads;
}

struct LoadedBoard : Board {
    LoadedBoard() { Load(); }
};

class JpeTest : public testing::Test {
protected:
    LoadedBoard board;
    JpeRig rig{board};
    CmdqRig queue{board};
    JpeChannel channel{rig};
    BusAddr source = Scene{}.Place(board, channel.picture);
};

}  // namespace vemo::test
