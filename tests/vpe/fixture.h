// An initialised scaler, and pictures whose every byte the tests can name.
#pragma once

#include <gmock/gmock.h>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/vpe/scaler_rig.h"

namespace vemo::test {

inline const std::string kFiles = "/sys/class/velq/kscl/";

// Y, Cb, Cr or R, G, B at a place.
using Painter = std::function<sim::Pixel(u32 x, u32 y)>;

// No two neighbours are alike, but that each square of four shares its chroma; so it survives every YUV format.
inline sim::Pixel Chequer(u32 x, u32 y) {
    return {u8(x * 7 + y * 31), u8(x / 2 * 5 + y / 2 * 43 + 1), u8(x / 2 * 11 + y / 2 * 3 + 128)};
}

// A surface with guard bytes round each plane and behind each line.
class Canvas : public Surface {
public:
    static constexpr u8 kGuard = 0xA5;
    static constexpr u32 kGuardBytes = 256;

    Canvas(SclColorFormat pixelFormat, u16 w, u16 h, u16 pitch = 0) : Surface{pixelFormat, w, h} {
        const Surface padded{format, pitch != 0 ? pitch : width, height};
        for (u32 plane = 0; plane < Planes(); ++plane) {
            stride[plane] = padded.LineBytes(plane);
            const sim::Memory::Buffer buffer = Board::The().Allocate(stride[plane] * Lines(plane) + 2 * kGuardBytes);
            std::ranges::fill(buffer.bytes, kGuard);
            address[plane] = buffer.bus + kGuardBytes;
            _planes.push_back(buffer.bytes);
        }
    }

    const Canvas& Paint(const Painter& painter) const {
        for (u32 plane = 0; plane < Planes(); ++plane) {
            std::ranges::copy(Painted(plane, painter), _planes[plane].begin());
        }
        return *this;
    }

    u8 Byte(u32 column, u32 line) const { return _planes[0][kGuardBytes + line * stride[0] + column]; }

    // The picture byte for byte, with the guards untouched.
    ::testing::AssertionResult Shows(const Painter& painter) const {
        for (u32 plane = 0; plane < Planes(); ++plane) {
            const std::vector<u8> wanted = Painted(plane, painter);
            const auto [is, should] = std::ranges::mismatch(_planes[plane], wanted);
            if (should != wanted.end()) {
                return ::testing::AssertionFailure() << "plane " << plane << " has " << +*is << " for " << +*should
                                                     << " at " << should - wanted.begin() - kGuardBytes;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    // The bytes of a pair of pixels in a plane. Y and y are the two lumas; lower-case colours are the second pixel's.
    std::string_view PairIn(u32 plane) const {
        static const std::map<SclColorFormat, std::array<std::string_view, 3>> kLayouts{
            {kSclFormatYuyv, {"YUyV"}},
            {kSclFormatYvyu, {"YVyU"}},
            {kSclFormatUyvy, {"UYVy"}},
            {kSclFormatVyuy, {"VYUy"}},
            {kSclFormatNv12, {"Yy", "UV"}},
            {kSclFormatNv21, {"Yy", "VU"}},
            {kSclFormatSemiPlanar422, {"Yy", "UV"}},
            {kSclFormatPlanar422, {"Yy", "U", "V"}},
            {kSclFormatPlanar420, {"Yy", "U", "V"}},
            {kSclFormatArgb, {"ARGBargb"}},
            {kSclFormatRgba, {"RGBArgba"}},
            {kSclFormatBgra, {"BGRAbgra"}},
        };
        return kLayouts.at(format)[plane];
    }

    std::vector<u8> Painted(u32 plane, const Painter& painter) const {
        const std::string_view components = IsRgb() ? "RGBA" : "YUV";
        const std::string_view pair = PairIn(plane);
        std::vector<u8> bytes(_planes[plane].size(), kGuard);
        for (u32 line = 0; line < Lines(plane); ++line) {
            const u32 y = line * height / Lines(plane);
            u8* next = &bytes[kGuardBytes + line * stride[plane]];
            for (u32 x = 0; x < width; x += 2) {
                for (const char letter : pair) {
                    *next++ = painter(std::islower(letter) ? x + 1 : x, y)[components.find(std::toupper(letter))];
                }
            }
        }
        return bytes;
    }

    std::vector<std::span<u8>> _planes;
};

constexpr SclAttachConfig FromMemory(u16 width, u16 height, u32 ports = 1) {
    return {width, height, kSclInputMemory, 0, ports};
}

constexpr SclAttachConfig FromIsp(u16 width, u16 height, u32 ports = 1) {
    return {width, height, kSclInputIsp, 0, ports};
}

// The frames of a test about registers are never run, so their buffers need not exist.
inline Surface Nowhere(u16 width, u16 height, SclColorFormat format = kSclFormatNv12) {
    return Surface::Contiguous(format, width, height, BusAddr{0x0100'0000});
}

struct LoadedBoard : Board {
    explicit LoadedBoard(u32 seed = 0) : Board(seed) { Load(); }
};

class ScalerTest : public ::testing::Test {
protected:
    u32 Register(u32 address) const { return board.chip.registers.Peek(address); }
    u32 Pair(u32 address) const { return board.chip.registers.PeekPair(address); }

    static void Write(const std::string& file, const std::string& text) {
        EXPECT_EQ(WriteNode(kFiles + file, text + "\n"), static_cast<long>(text.size() + 1));
    }
    static std::string Read(const std::string& file) { return ReadNode(kFiles + file); }

    static void Reinitialise() {
        VemoVpeSclDeInit();
        ASSERT_TRUE(VemoVpeSclInit(nullptr));
    }

    LoadedBoard board;
    ScalerRig scaler{board};
};

}  // namespace vemo::test
