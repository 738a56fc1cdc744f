/*
 * Computes a frame's statistics and output image from a snapshot. The constructor copies register
 * banks and the picture, scales the samples to 16 bits and derives a second plane with the gains
 * applied. The writing methods are const and work from these copies, so later register writes do
 * not affect a frame under way. White balance statistics and YUV input use the raw plane; the rest
 * reads the gained one through Mean. Fetch stands apart and reads live registers.
 */
#include "sim/isp_pixels.h"

#include <cstring>

namespace vemo::sim {
namespace {

constexpr u32 kTop = 0x130200;
constexpr u32 kInput = 0x130300;
constexpr u32 kReadDma = 0x130A00;
constexpr u32 kOutput = 0x130C00;
constexpr u32 kGains = 0x131200;
constexpr u32 kStats = 0x131B00;
constexpr u32 kMatrix = 0x133900;
constexpr u32 kPost = 0x133E00;

constexpr u32 kUnity = 1024;
constexpr u32 kFullScale = 0xFFFF;
constexpr u32 kAeBlocks = 32;
constexpr u32 kHistogramBytes = 512;

u32 Gained(u32 value, u32 gain) {
    // Gains have 10 fraction bits, so 1024 is 1.0. The product is taken in 64 bits and held at
    // full scale: 40000 with a gain of 2048 would be 80000 and gives 65535.
    return static_cast<u32>(std::min<u64>(u64{value} * gain / kUnity, kFullScale));
}

u8 Byte(u32 value) {
    return static_cast<u8>(std::min(value >> 8, 255u));
}

u8 Luma(u32 r, u32 g, u32 b) {
    return Byte((306 * r + 601 * g + 117 * b) / kUnity);
}

}  // namespace

IspPixels::IspPixels(Chip& chip, const Picture& picture) : _chip(chip) {
    for (const u32 bank : {kTop, kInput, kOutput, kGains, kStats, kMatrix, kPost}) {
        // A bank is 128 registers of two bytes, which lets Get find it by clearing an address's
        // low eight bits. Get throws for a bank that is not in this list.
        for (u32 index = 0; index < 128; ++index) {
            _banks[bank][index] = static_cast<u16>(chip.registers.Peek(bank + 2 * index));
        }
    }
    _width = std::min(picture.width, Get(kInput + 0x60, 0, 12) + 1);
    _height = std::min(picture.height, Get(kInput + 0x62, 0, 12) + 1);
    _bayer = Get(kTop + 0x28, 0, 0) != 0;
    _redPosition = Get(kTop + 0x28, 8, 9);

    _raw.reserve(_width * _height);
    for (u32 y = 0; y < _height; ++y) {
        for (u32 x = 0; x < _width; ++x) {
            // Samples move to the top of 16 bits whatever their depth, so a 10-bit 1023 becomes
            // 65472.
            _raw.push_back(static_cast<u16>(picture.sample(x, y) << (16 - picture.bits)));
        }
    }
    ApplyGains();
}

Picture IspPixels::Fetch(Chip& chip) {
    constexpr std::array<u32, 4> kSampleBits = {8, 10, 16, 12};
    const auto field = [&](u32 offset, u32 low, u32 high) {
        return BitsOf(chip.registers.Peek(kReadDma + offset), low, high);
    };
    Picture picture{.width = field(0x08, 0, 12) + 1, .height = field(0x0A, 0, 12) + 1};
    const u32 precision = field(0x00, 8, 11);
    if (precision >= kSampleBits.size()) {
        return picture;
    }

    picture.bits = kSampleBits[precision];
    const u32 pitch = field(0x02, 0, 12) * 16;
    const u32 address = BitsOf(chip.registers.PeekPair(kReadDma + 0x10), 0, 27) * 16 +
                        (field(0x00, 12, 12) != 0 ? Memory::kSecondUnit : 0);
    // The last line needs only its own bytes, not a whole pitch: 1920 samples of 10 bits take
    // 2400.
    const u32 lineBytes = (picture.width * picture.bits + 7) / 8;
    const std::span<u8> bytes = chip.memory.Dma(address, (picture.height - 1) * pitch + lineBytes, "ISP read DMA");
    // Packed as the write DMAs do it; no sample spans more than two bytes.
    picture.sample = [bytes, pitch, bits = picture.bits](u32 x, u32 y) {
        // Sample 1 at 10 bits starts in byte 1, shifted by 2. Samples deeper than 8 bits always
        // touch a second byte; at 8 bits, reading one would pass the end of the span at the last
        // sample.
        const u8* first = &bytes[y * pitch + x * bits / 8];
        const u32 pair = bits == 8 ? first[0] : first[0] | first[1] << 8;
        return static_cast<u16>(BitsOf(pair >> x * bits % 8, 0, bits - 1));
    };
    return picture;
}

u32 IspPixels::Get(u32 address, u32 low, u32 high) const {
    return BitsOf(_banks.at(address & ~0xFFu)[(address & 0xFF) / 2], low, high);
}

u32 IspPixels::Address(u32 pair, u32 unitBytes) const {
    return (Get(pair) | Get(pair + 2, 0, 11) << 16) * unitBytes;
}

IspPixels::Colour IspPixels::ColourAt(u32 x, u32 y) const {
    // The place in the 2x2 cell is 0 to 3, and XOR with red's place turns it into a Colour. With
    // red at place 1, pixel (1, 0) gives 1 ^ 1 = kRed, and (0, 1), diagonal to it, gives 2 ^ 1 =
    // kBlue.
    return static_cast<Colour>((x % 2 + y % 2 * 2) ^ _redPosition);
}

// Past an edge, the last pixel of the same colour.
u16 IspPixels::At(const Plane& plane, u32 x, u32 y) const {
    const auto inside = [](u32 at, u32 length) {
        // With a length of 1920, 1920 maps to 1918 and 1921 to 1919, which keeps the Bayer pattern
        // going. The maximum and the last remainder make a length of 1 give 0.
        return at < length ? at : std::max(length, 2u) - 2 + at % 2 % length;
    };
    return plane[inside(y, _height) * _width + inside(x, _width)];
}

u32 IspPixels::DigitalGain(u32 first) const {
    // The gain is 18 bits wide, 16 in one register and 2 in the next; when disabled it is unity.
    return Get(first, 0, 0) != 0 ? Get(first + 2) | Get(first + 4, 0, 1) << 16 : kUnity;
}

void IspPixels::ApplyGains() {
    std::array<u32, 4> gains{kUnity, kUnity, kUnity, kUnity};
    if (Get(kGains + 0x80, 0, 0) != 0) {
        gains = {Get(kGains + 0x82, 0, 12), Get(kGains + 0x88, 0, 12), Get(kGains + 0x8E, 0, 12),
                 Get(kGains + 0x94, 0, 12)};
    }
    const u32 digitalGain = DigitalGain(kGains + 0x20);
    _gained = _raw;
    for (u32 y = 0; _bayer && y < _height; ++y) {
        u16* line = &_gained[y * _width];
        for (u32 x = 0; x < _width; ++x) {
            // White balance clips before the digital gain acts. A sample of 50000 with gains of
            // 2.0 and 0.5 becomes 65535 and then 32767, where one combined gain would keep 50000.
            line[x] = static_cast<u16>(Gained(Gained(line[x], gains[ColourAt(x, y)]), digitalGain));
        }
    }
}

IspPixels::Sums IspPixels::Sum(const Plane& plane, Block block) const {
    Sums sums;
    for (u32 y = block.y; y < block.y + block.height; ++y) {
        for (u32 x = block.x; x < block.x + block.width; ++x) {
            sums.total[ColourAt(x, y)] += At(plane, x, y);
            ++sums.count[ColourAt(x, y)];
        }
    }
    return sums;
}

IspPixels::Rgb IspPixels::Mean(Block block) const {
    // At least 2x2, because such a block holds all four colours wherever it lies; a narrower one
    // would leave a count of 0 to divide by.
    const auto [total, count] = Sum(_gained, {block.x, block.y, std::max(block.width, 2u), std::max(block.height, 2u)});
    return {static_cast<u32>(total[kRed] / count[kRed]),
            static_cast<u32>((total[kGreenOnRed] + total[kGreenOnBlue]) / (count[kGreenOnRed] + count[kGreenOnBlue])),
            static_cast<u32>(total[kBlue] / count[kBlue])};
}

void IspPixels::WriteStatistics() const {
    const u32 enables = _bayer ? Get(kStats + 0x04) : 0;
    if (BitOf(enables, 0)) {
        WriteExposure();
    }
    if (BitOf(enables, 4)) {
        WriteWhiteBalance();
    }
    for (u32 index = 0; index < 2; ++index) {
        if (BitOf(enables, 8 + 4 * index)) {
            WriteHistogram(index);
        }
    }
}

void IspPixels::WriteExposure() const {
    const Block first{Get(kStats + 0x68, 0, 12), Get(kStats + 0x6A, 0, 12), Get(kStats + 0x60, 0, 7) + 1,
                      Get(kStats + 0x62, 0, 7) + 1};
    auto next = _chip.memory.Dma(Address(kStats + 0x10, 16), kAeBlocks * kAeBlocks * 4, "AE statistics").begin();
    for (u32 row = 0; row < kAeBlocks; ++row) {
        for (u32 column = 0; column < kAeBlocks; ++column) {
            const auto [r, g, b] =
                Mean({first.x + column * first.width, first.y + row * first.height, first.width, first.height});
            next = std::ranges::copy(std::array{Byte(r), Byte(g), Byte(b), Luma(r, g, b)}, next).out;
        }
    }
}

void IspPixels::WriteWhiteBalance() const {
    const u32 columns = Get(kStats + 0x84, 0, 6) + 1;
    const u32 rows = Get(kStats + 0x86, 0, 6) + 1;
    const u32 blockWidth = Get(kStats + 0x80, 0, 10) + 1;
    const u32 blockHeight = Get(kStats + 0x82, 0, 10) + 1;
    // Limiting the window to the block keeps the unsigned differences below from wrapping. A
    // window of 32 in a block of 64 starts 16 in.
    const u32 width = std::min(Get(kStats + 0x90, 0, 10) + 1, blockWidth);
    const u32 height = std::min(Get(kStats + 0x92, 0, 10) + 1, blockHeight);
    const u32 left = Get(kStats + 0x88, 0, 12) + (blockWidth - width) / 2;
    const u32 top = Get(kStats + 0x8A, 0, 12) + (blockHeight - height) / 2;
    // These scale sums, not means, in units of 1/65536. A 32x32 window has 256 red samples, so a
    // register value of 255 yields their mean; green has 512 samples and needs 127. Byte caps
    // larger results at 255.
    const std::array<u64, 3> reciprocals{Get(kStats + 0xA0) + 1, Get(kStats + 0xA2) + 1, Get(kStats + 0xA4) + 1};

    auto next = _chip.memory.Dma(Address(kStats + 0x14, 16), columns * rows * 3, "AWB statistics").begin();
    for (u32 row = 0; row < rows; ++row) {
        for (u32 column = 0; column < columns; ++column) {
            const auto total = Sum(_raw, {left + column * blockWidth, top + row * blockHeight, width, height}).total;
            const std::array sums{total[kRed], total[kGreenOnRed] + total[kGreenOnBlue], total[kBlue]};
            for (u32 colour = 0; colour < sums.size(); ++colour) {
                *next++ = Byte(static_cast<u32>(sums[colour] * reciprocals[colour] >> 16));
            }
        }
    }
}

void IspPixels::WriteHistogram(u32 index) const {
    const u32 windowRegisters = kStats + 0xD2 + 8 * index;
    const Block window{Get(windowRegisters, 0, 6), Get(windowRegisters + 4, 0, 6), Get(windowRegisters + 2, 0, 6) + 1,
                       Get(windowRegisters + 6, 0, 6) + 1};
    const Block first{Get(kStats + 0xCA, 0, 12), Get(kStats + 0xCC, 0, 12), Get(kStats + 0xC2, 0, 10) + 1,
                      Get(kStats + 0xC4, 0, 10) + 1};

    std::array<u16, kHistogramBytes / sizeof(u16)> bins{};
    for (u32 row = window.y; row < window.y + window.height; ++row) {
        for (u32 column = window.x; column < window.x + window.width; ++column) {
            const auto [r, g, b] =
                Mean({first.x + column * first.width, first.y + row * first.height, first.width, first.height});
            // Luma fills bins 0 to 127, and the upper half of the 256 entries stays 0. The window
            // has at most 128 by 128 blocks, 16384, so a bin cannot overflow.
            ++bins[Luma(r, g, b) / 2];
        }
    }
    const u32 address = Address(kStats + 0x18, 16) + index * kHistogramBytes;
    std::memcpy(_chip.memory.Dma(address, kHistogramBytes, "histogram").data(), bins.data(), kHistogramBytes);
}

std::vector<IspPixels::Yuv> IspPixels::OutputLine(u32 left, u32 y, u32 width) const {
    std::vector<Yuv> line;
    if (!_bayer) {
        // One byte of each sample is luma and the other chroma, so chroma gets the opposite shift.
        // Even samples carry U and odd ones V, and both pixels of a pair share the two.
        const u32 lumaShift = Get(kTop + 0x28, 1, 1) != 0 ? 0 : 8;
        const auto chroma = [&](u32 x) { return static_cast<u8>(At(_raw, x, y) >> (8 - lumaShift)); };
        for (u32 x = left; x < left + width; ++x) {
            line.push_back({static_cast<u8>(At(_raw, x, y) >> lumaShift), chroma(x & ~1u), chroma(x | 1)});
        }
        return line;
    }

    // The rows are V, Y and U. Without the matrix they take R, G and B as they are.
    std::array<s32, 9> matrix{kUnity, 0, 0, 0, kUnity, 0, 0, 0, kUnity};
    const bool converts = Get(kMatrix + 0x20, 0, 0) != 0;
    for (u32 n = 0; converts && n < matrix.size(); ++n) {
        // The shifts extend the sign of a 13-bit coefficient: 0x1C00 becomes -1024, which is -1.0.
        matrix[n] = static_cast<s32>(Get(kMatrix + 0x2A + 2 * n, 0, 12) << 19) >> 19;
    }
    const s32 centre = converts ? 128 : 0;
    const u32 postGain = DigitalGain(kGains + 0xC0);

    for (u32 x = left; x < left + width; ++x) {
        // An odd pixel lies in the cell of its left neighbour and repeats it. A line that starts
        // at an odd position has nothing to repeat yet, so the cell is worked out.
        if (x % 2 == 1 && !line.empty()) {
            line.push_back(line.back());
            continue;
        }
        const auto [r, g, b] = Mean({x & ~1u, y & ~1u, 2, 2});
        const auto row = [&, rgb = Rgb{Gained(r, postGain), Gained(g, postGain), Gained(b, postGain)}](u32 n, s32 add) {
            const s32 sum =
                matrix[3 * n] * s32(rgb.r) + matrix[3 * n + 1] * s32(rgb.g) + matrix[3 * n + 2] * s32(rgb.b);
            // The shift of 18 drops the coefficient's 10 fraction bits and 8 more to reach a byte,
            // after half is added for rounding. Full scale with a coefficient of 1024 rounds to
            // 256, hence the clamp.
            return static_cast<u8>(std::clamp(((sum + (1 << 17)) >> 18) + add, 0, 255));
        };
        line.push_back({row(1, 0), row(2, centre), row(0, centre)});
    }
    return line;
}

void IspPixels::WriteOutput() const {
    const bool packed = Get(kOutput + 0x40, 14, 14) != 0;
    const u32 linesPerChromaLine = Get(kOutput + 0x44, 1, 1) != 0 ? 1 : 2;
    const bool crops = Get(kPost + 0xA0, 0, 0) != 0;
    const u32 left = crops ? Get(kPost + 0xA2, 0, 12) : 0;
    const u32 top = crops ? Get(kPost + 0xA6, 0, 12) : 0;
    const u32 width = Get(kOutput + 0x7C);
    const auto memory = [&](u32 plane, u32 line, u32 bytesPerPixel) {
        // The pitch register counts pixels, so a packed line is twice as many bytes.
        const u32 pitch = Get(kOutput + 0x98 + 2 * plane) * bytesPerPixel;
        return _chip.memory.Dma(Address(kOutput + 0x48 + 4 * plane, 8) + line * pitch, width * bytesPerPixel,
                                "ISP output");
    };

    for (u32 y = 0; y < Get(kOutput + 0x7E); ++y) {
        const std::vector<Yuv> line = OutputLine(left, top + y, width);
        const auto chroma = [&](u32 x) { return x % 2 == 0 ? line[x].u : line[x - 1].v; };
        const std::span<u8> luma = memory(0, y, packed ? 2 : 1);
        for (u32 x = 0; x < width; ++x) {
            luma[packed ? 2 * x : x] = line[x].y;
        }
        if (packed || y % linesPerChromaLine == 0) {
            const std::span<u8> colour = packed ? luma : memory(1, y / linesPerChromaLine, 1);
            for (u32 x = 0; x < width; ++x) {
                colour[packed ? 2 * x + 1 : x] = chroma(x);
            }
        }
    }
}

}  // namespace vemo::sim
