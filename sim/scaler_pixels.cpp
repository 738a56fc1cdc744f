#include "sim/scaler_pixels.h"

#include <numeric>

namespace vemo::sim::scaler {
namespace {

using Kind = ImageLayout::Kind;

constexpr u32 kUnitBytes = 16;
constexpr s32 kChromaZero = 128;

// One bank's registers, by byte offset.
struct Bank {
    const RegisterFile& registers;
    u32 base;

    u32 operator[](u32 offset) const { return registers.Peek(base + offset); }
    u32 Pair(u32 offset) const { return registers.PeekPair(base + offset); }
    bool Bit(u32 offset, u32 bit) const { return BitOf((*this)[offset], bit); }
};

// Nine coefficients in two's complement, by rows.
class Matrix {
public:
    Matrix(Bank bank, u32 offset, u32 bits, u32 fractionBits) : _fractionBits(fractionBits) {
        for (u32 index = 0; index < _terms.size(); ++index) {
            _terms[index] = static_cast<s32>(bank[offset + 2 * index] << (32 - bits)) >> (32 - bits);
        }
    }

    u8 Row(u32 row, std::array<s32, 3> input, s32 offset = 0) const {
        const s32 sum = std::inner_product(input.begin(), input.end(), &_terms[3 * row], 1 << (_fractionBits - 1));
        return static_cast<u8>(std::clamp((sum >> _fractionBits) + offset, 0, 255));
    }

private:
    std::array<s32, 9> _terms;
    u32 _fractionBits;
};

// Where a DMA keeps the colours in a pixel's four bytes.
struct ColourBytes {
    explicit ColourBytes(Bank dma)
        : red(BitsOf(dma[0x06], 12, 13)), green(BitsOf(dma[0x06], 8, 9)), blue(BitsOf(dma[0x06], 10, 11)) {}

    u32 red;
    u32 green;
    u32 blue;
};

void ToYuv(Image& image, Bank dma) {
    const Matrix matrix(dma, 0xAA, 13, 10);
    const ColourBytes at(dma);
    for (Pixel& pixel : image.pixels) {
        const std::array<s32, 3> rgb{pixel[at.red], pixel[at.green], pixel[at.blue]};
        pixel = {matrix.Row(1, rgb), matrix.Row(2, rgb, kChromaZero), matrix.Row(0, rgb, kChromaZero)};
    }
}

void ToRgb(Image& image, Bank outputs, Bank dma) {
    const Matrix matrix(outputs, 0x08, 14, 11);
    const ColourBytes at(dma);
    const s32 lumaZero = BitsOf(outputs[0x04], 8, 15);
    const s32 cbZero = BitsOf(outputs[0x06], 0, 7);
    const s32 crZero = BitsOf(outputs[0x06], 8, 15);
    const u8 alpha = BitsOf(dma[0x06], 0, 7);
    for (Pixel& pixel : image.pixels) {
        const std::array<s32, 3> yuv{pixel[2] - crZero, pixel[0] - lumaZero, pixel[1] - cbZero};
        pixel.fill(alpha);
        pixel[at.red] = matrix.Row(0, yuv);
        pixel[at.green] = matrix.Row(1, yuv);
        pixel[at.blue] = matrix.Row(2, yuv);
    }
}

void SetPitches(ImageLayout& layout, u32 pixels, u32 chromaBytes) {
    ImageLayout padded = layout;
    padded.width = pixels;
    layout.pitch = {s32(padded.LineBytes(0)), s32(chromaBytes), s32(chromaBytes)};
}

// The read and the write DMAs have two of their format bits in different places.
ImageLayout LayoutOf(Bank dma, u32 halfHeightBit, u32 planar420Bit) {
    ImageLayout layout{.halfHeightChroma = dma.Bit(0x04, halfHeightBit), .width = dma[0x08], .height = dma[0x0A]};
    if (dma.Bit(0x06, 15)) {
        layout.kind = Kind::FourBytes;
    } else if (dma.Bit(0x04, 7)) {
        layout.kind = Kind::Packed422;
    } else if (dma.Bit(0x04, 6) || dma.Bit(0x04, planar420Bit)) {
        layout.kind = Kind::Planar;
    }
    for (u32 plane = 0; plane < 3; ++plane) {
        layout.address[plane] = dma.Pair(0x10 + 0x10 * plane) * kUnitBytes;
    }
    const bool hasPitch = dma.Bit(0x64, 0);
    SetPitches(layout, hasPitch ? dma[0x60] : layout.width, hasPitch ? dma[0x62] : layout.LineBytes(1));
    return layout;
}

// A mirroring DMA is given the last unit of a line, and a flipping one the last line.
ImageLayout WriteLayoutOf(Bank dma) {
    ImageLayout layout = LayoutOf(dma, 3, 4);
    layout.crFirst = dma.Bit(0x04, 0);
    layout.chromaFirst = dma.Bit(0x04, 1);
    for (u32 plane = 0; plane < layout.Planes(); ++plane) {
        const u32 step = layout.kind == Kind::Planar && plane == 0 ? 2 * kUnitBytes : kUnitBytes;
        if (dma.Bit(0x04, 13)) {
            layout.address[plane] -= (layout.LineBytes(plane) + step - 1) / step * step - kUnitBytes;
        }
        if (dma.Bit(0x04, 12)) {
            layout.pitch[plane] = -layout.pitch[plane];
        }
    }
    return layout;
}

// How far a direction's registers lie behind the horizontal ones: `wide` where a value, or a pair of them, has two.
struct Axis {
    u32 narrow;
    u32 wide;
};
constexpr Axis kHorizontal{0, 0};
constexpr Axis kVertical{2, 4};

// For each pixel that a stage puts out, the input pixel that it is.
using Picks = std::vector<u32>;

template <typename Position>
Picks Pick(const Picks& input, u32 count, Position position) {
    Picks output(count);
    for (u32 index = 0; index < count; ++index) {
        output[index] = input[std::min<u64>(position(u64{index}), input.size() - 1)];
    }
    return output;
}

bool Expects(const char* stage, u32 expected, const Picks& input) {
    const bool fits = expected == input.size() && expected != 0;
    if (!fits) {
        Fault(Format("the scaler's %s expects %u pixels and gets %zu", stage, expected, input.size()));
    }
    return fits;
}

// Empty when a stage is set up for another size than it gets.
Picks PicksOf(const RegisterFile& registers, u32 port, Axis axis, u32 length) {
    const Bank crop{registers, Crop(port)};
    const Bank hvsp{registers, Hvsp(port)};
    Picks picks(length);
    std::iota(picks.begin(), picks.end(), 0);
    if (!Expects("crop", crop[0x22 + axis.narrow], picks)) {
        return {};
    }
    if (crop.Bit(0x20, 0)) {
        picks = Pick(picks, crop[0x28 + axis.wide], [&](u64 at) { return crop[0x26 + axis.wide] + at; });
    }

    if (hvsp.Bit(0xC0 + axis.narrow, 15)) {
        const u32 factor = std::max(BitsOf(hvsp[0xC0 + axis.narrow], 0, 12), 1u);
        if (!Expects("DDA", hvsp[0xC4 + axis.narrow], picks)) {
            return {};
        }
        picks = Pick(picks, hvsp[0xC8 + axis.narrow], [&](u64 at) { return (2 * at + 1) * 2048 / factor; });
    }

    if (!Expects("polyphase stage", hvsp[0x40 + axis.narrow], picks)) {
        return {};
    }
    if (hvsp.Bit(0x10 + axis.wide, 8)) {
        const u32 factor = BitsOf(hvsp.Pair(0x0E + axis.wide), 0, 23);
        const u32 phase = BitsOf(hvsp.Pair(0x02 + axis.wide), 0, 23);
        picks = Pick(picks, hvsp[0x44 + axis.narrow], [&](u64 at) { return (phase + at * factor + 0x80000) >> 20; });
    }
    return Expects("write DMA", registers.Peek(WriteDma(port) + 0x08 + axis.narrow), picks) ? picks : Picks{};
}

ImageLayout RotationLayoutOf(Bank engine, u32 width, u32 height, u32 pitches, u32 addresses) {
    constexpr Kind kKinds[16] = {
        Kind::FourBytes,  Kind::TwoBytes, Kind::FourBytes, Kind::FourBytes,  Kind::Packed422,
        Kind::SemiPlanar, Kind::Planar,   Kind::FourBytes, Kind::SemiPlanar, Kind::Planar,
    };
    const u32 format = BitsOf(engine[0x02], 0, 3);
    ImageLayout layout{
        .kind = kKinds[format],
        .halfHeightChroma = format >= 8,
        .chromaFirst = engine.Bit(0x02, 8),
        .width = width,
        .height = height,
        .address = {engine.Pair(addresses), engine.Pair(addresses + 4), engine.Pair(addresses + 8)},
    };
    SetPitches(layout, engine[pitches], engine[pitches + 2]);
    return layout;
}

Image TurnedClockwise(const Image& image) {
    return Image::Of(image.height, image.width, [&](u32 x, u32 y) { return image.At(y, image.height - 1 - x); });
}

}  // namespace

Image ReadPicture(Chip& chip, u32 base) {
    const Bank dma{chip.registers, base};
    ImageLayout layout = LayoutOf(dma, 2, 3);
    layout.chromaFirst = dma.Bit(0x04, 12);
    Image image = layout.Read(chip.memory);
    if (dma.Bit(0xA0, 0)) {
        ToYuv(image, dma);
    }
    return image;
}

void WritePicture(Chip& chip, u32 port, const Image& input) {
    const Bank outputs{chip.registers, kOutputs};
    const Bank dma{chip.registers, WriteDma(port)};
    Picks columns = PicksOf(chip.registers, port, kHorizontal, input.width);
    const Picks rows = PicksOf(chip.registers, port, kVertical, input.height);
    if (columns.empty() || rows.empty()) {
        return;
    }
    if (dma.Bit(0x04, 13)) {
        std::ranges::reverse(columns);
    }

    const bool swapChroma = Bank{chip.registers, Hvsp(port)}.Bit(0xAA, 3);
    Image image = Image::Of(columns.size(), rows.size(), [&](u32 x, u32 y) {
        const Pixel& pixel = input.At(columns[x], rows[y]);
        return swapChroma ? Pixel{pixel[0], pixel[2], pixel[1]} : pixel;
    });
    if (outputs.Bit(0x02, port)) {
        ToRgb(image, outputs, dma);
    }
    WriteLayoutOf(dma).Write(chip.memory, image);
}

void RotatePicture(Chip& chip) {
    const Bank engine{chip.registers, kRotation};
    Image image = RotationLayoutOf(engine, engine[0x04], engine[0x06], 0x08, 0x10).Read(chip.memory);
    for (u32 turn = 0; turn < BitsOf(engine[0x02], 4, 5); ++turn) {
        image = TurnedClockwise(image);
    }
    RotationLayoutOf(engine, image.width, image.height, 0x0C, 0x20).Write(chip.memory, image);
}

}  // namespace vemo::sim::scaler
