/*
 * Moves pictures between memory and the scaler's ports according to the registers. Each direction
 * of a port is reduced to a list of input positions: PicksOf runs crop, DDA and polyphase stage
 * over it, and WritePicture then looks up every output pixel once, converts its colours and stores
 * it. ReadPicture and RotatePicture build their layouts from other registers but share the same
 * Image and ImageLayout steps. Inside a YUV Pixel the order is Y, Cb, Cr, while the matrices take
 * and give Cr, Y, Cb.
 */
#include "sim/scaler_pixels.h"

#include <numeric>

namespace vemo::sim::scaler {
namespace {

using Kind = ImageLayout::Kind;

constexpr u32 kUnitBytes = 16;
constexpr s32 kChromaZero = 128;
constexpr s32 kStudioBlack = 16;

// The DDA's factor is output / input with 12 fraction bits, and the polyphase stage's input / output with 20.
constexpr u64 kDdaUnity = 1 << 12;
constexpr u32 kPolyphaseFractionBits = 20;
constexpr u64 kPolyphaseUnity = u64{1} << kPolyphaseFractionBits;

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
            // Moves the term's sign bit to bit 31 and shifts it back arithmetically, which drops
            // any higher register bits. With 10 bits, 0x3FF becomes -1.
            _terms[index] = static_cast<s32>(bank[offset + 2 * index] << (32 - bits)) >> (32 - bits);
        }
    }

    u8 Row(u32 row, std::array<s32, 3> input, s32 offset = 0) const {
        // The sum starts at half a unit, so the shift rounds to nearest. With 8 fraction bits, a
        // product sum of 384 (1.5) gives 2 and 383 gives 1.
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
        : red(BitsOf(dma[dma::kColours], dma::kRedByteLow, dma::kRedByteHigh)),
          green(BitsOf(dma[dma::kColours], dma::kGreenByteLow, dma::kGreenByteHigh)),
          blue(BitsOf(dma[dma::kColours], dma::kBlueByteLow, dma::kBlueByteHigh)) {}

    u32 red;
    u32 green;
    u32 blue;
};

void ToYuv(Image& image, Bank dma) {
    const Matrix matrix(dma, read_dma::kRgbToYuv, read_dma::kRgbToYuvBits, read_dma::kRgbToYuvFractionBits);
    const ColourBytes at(dma);
    const s32 lumaZero = dma.Bit(read_dma::kLimitedRange, 0) ? kStudioBlack : 0;
    for (Pixel& pixel : image.pixels) {
        // A copy, since the assignment below overwrites the bytes that all three rows read.
        const std::array<s32, 3> rgb{pixel[at.red], pixel[at.green], pixel[at.blue]};
        pixel = {matrix.Row(1, rgb, lumaZero), matrix.Row(2, rgb, kChromaZero), matrix.Row(0, rgb, kChromaZero)};
    }
}

void ToRgb(Image& image, Bank outputs, Bank dma) {
    const Matrix matrix(outputs, outputs::kYuvToRgb, outputs::kYuvToRgbBits, outputs::kYuvToRgbFractionBits);
    const ColourBytes at(dma);
    const s32 lumaZero = BitsOf(outputs[outputs::kLumaOffset], outputs::kLumaOffsetLow, outputs::kLumaOffsetHigh);
    const s32 cbZero = BitsOf(outputs[outputs::kChromaOffsets], outputs::kCbOffsetLow, outputs::kCbOffsetHigh);
    const s32 crZero = BitsOf(outputs[outputs::kChromaOffsets], outputs::kCrOffsetLow, outputs::kCrOffsetHigh);
    const u8 alpha = BitsOf(dma[dma::kColours], dma::kAlphaLow, dma::kAlphaHigh);
    for (Pixel& pixel : image.pixels) {
        const std::array<s32, 3> yuv{pixel[2] - crZero, pixel[0] - lumaZero, pixel[1] - cbZero};
        // Fills all four bytes first, so the one that no colour claims is left holding alpha.
        pixel.fill(alpha);
        pixel[at.red] = matrix.Row(0, yuv);
        pixel[at.green] = matrix.Row(1, yuv);
        pixel[at.blue] = matrix.Row(2, yuv);
    }
}

void SetPitches(ImageLayout& layout, u32 pixels, u32 chromaBytes) {
    // The first pitch is given in pixels and turned into bytes by LineBytes at that width, so the
    // layout's kind must be set before the call. The chroma pitch is in bytes already.
    ImageLayout padded = layout;
    padded.width = pixels;
    layout.pitch = {s32(padded.LineBytes(0)), s32(chromaBytes), s32(chromaBytes)};
}

// The read and the write DMAs have two of their format bits in different places.
ImageLayout LayoutOf(Bank dma, u32 halfHeightBit, u32 planar420Bit) {
    ImageLayout layout{.halfHeightChroma = dma.Bit(dma::kFormat, halfHeightBit),
                       .width = dma[dma::kWidth],
                       .height = dma[dma::kHeight]};
    // The order decides when several bits are set: RGB wins over packed, and packed over planar.
    // With none set, the layout keeps its default kind.
    if (dma.Bit(dma::kColours, dma::kRgbBit)) {
        layout.kind = Kind::FourBytes;
    } else if (dma.Bit(dma::kFormat, dma::kPacked422Bit)) {
        layout.kind = Kind::Packed422;
    } else if (dma.Bit(dma::kFormat, dma::kPlanar422Bit) || dma.Bit(dma::kFormat, planar420Bit)) {
        layout.kind = Kind::Planar;
    }
    for (u32 plane = 0; plane < 3; ++plane) {
        // Address registers count 16-byte units: 0x100 stands for byte address 0x1000.
        layout.address[plane] = dma.Pair(dma::Address(plane)) * kUnitBytes;
    }
    const bool hasPitch = dma.Bit(dma::kUsePitch, 0);
    SetPitches(layout, hasPitch ? dma[dma::kPitch] : layout.width,
               hasPitch ? dma[dma::kChromaPitch] : layout.LineBytes(1));
    return layout;
}

// A mirroring DMA is given the last unit of a line, and a flipping one the last line.
ImageLayout WriteLayoutOf(Bank dma) {
    ImageLayout layout = LayoutOf(dma, write_dma::kHalfHeightChromaBit, write_dma::kPlanar420Bit);
    layout.crFirst = dma.Bit(dma::kFormat, write_dma::kCrFirstBit);
    layout.chromaFirst = dma.Bit(dma::kFormat, write_dma::kChromaFirstBit);
    for (u32 plane = 0; plane < layout.Planes(); ++plane) {
        const u32 step = layout.kind == Kind::Planar && plane == 0 ? 2 * kUnitBytes : kUnitBytes;
        if (dma.Bit(dma::kFormat, write_dma::kMirrorBit)) {
            // Steps back from the last unit to the line's start. A line of 100 bytes rounds up to
            // 112, so 96 is subtracted; planar luma rounds to 128 and subtracts 112.
            layout.address[plane] -= (layout.LineBytes(plane) + step - 1) / step * step - kUnitBytes;
        }
        if (dma.Bit(dma::kFormat, write_dma::kFlipBit)) {
            // With the address on the last line, a negative pitch walks upwards, so the picture's
            // first row lands at the bottom.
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
        // Looks up the previous stage's list, so the result still counts pixels of the original
        // input. Positions past the end repeat the last pixel. The input must not be empty, or
        // size() - 1 would wrap; PicksOf makes sure of that with Expects.
        output[index] = input[std::min<u64>(position(u64{index}), input.size() - 1)];
    }
    return output;
}

bool Expects(const char* stage, u32 expected, const Picks& input) {
    // An expected size of 0 never fits, so a stage that put out nothing is caught by the next
    // check.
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
    // Starts as the identity, 0, 1, 2 and so on, which a disabled stage passes on unchanged.
    std::iota(picks.begin(), picks.end(), 0);
    if (!Expects("crop", crop[crop::kSourceWidth + axis.narrow], picks)) {
        return {};
    }
    if (crop.Bit(crop::kEnable, 0)) {
        // An offset of 100 and a width of 3 pick 100, 101 and 102.
        picks = Pick(picks, crop[crop::kWidth + axis.wide], [&](u64 at) { return crop[crop::kX + axis.wide] + at; });
    }

    if (hvsp.Bit(hvsp::kDdaFactor + axis.narrow, hvsp::kDdaEnableBit)) {
        // At least 1, since the factor is a divisor below.
        const u32 factor = std::max(BitsOf(hvsp[hvsp::kDdaFactor + axis.narrow], 0, hvsp::kDdaFactorHigh), 1u);
        if (!Expects("DDA", hvsp[hvsp::kDdaInput + axis.narrow], picks)) {
            return {};
        }
        // Samples at the centre of each output pixel: a factor of 2048 halves the size and picks
        // 1, 3, 5.
        picks = Pick(picks, hvsp[hvsp::kDdaOutput + axis.narrow],
                     [&](u64 at) { return (2 * at + 1) * (kDdaUnity / 2) / factor; });
    }

    if (!Expects("polyphase stage", hvsp[hvsp::kInput + axis.narrow], picks)) {
        return {};
    }
    if (hvsp.Bit(hvsp::kEnable + axis.wide, hvsp::kEnableBit)) {
        const u32 factor = BitsOf(hvsp.Pair(hvsp::kFactor + axis.wide), 0, hvsp::kPairHigh);
        const u32 phase = BitsOf(hvsp.Pair(hvsp::kPhase + axis.wide), 0, hvsp::kPairHigh);
        // Half a unit is added to round to the nearest pixel. Doubling the size takes a factor of
        // 0x80000, which with phase 0 picks 0, 1, 1, 2. The index is 64 bits wide because its
        // product with the factor soon outgrows 32.
        picks = Pick(picks, hvsp[hvsp::kOutput + axis.narrow],
                     [&](u64 at) { return (phase + at * factor + kPolyphaseUnity / 2) >> kPolyphaseFractionBits; });
    }
    return Expects("write DMA", registers.Peek(WriteDma(port) + dma::kWidth + axis.narrow), picks) ? picks : Picks{};
}

ImageLayout RotationLayoutOf(Bank engine, u32 width, u32 height, u32 pitches, u32 addresses) {
    // Indexed by the format field. Formats 8 and 9 repeat the kinds of 5 and 6, but with chroma at
    // half height.
    constexpr Kind kKinds[16] = {
        Kind::FourBytes,  Kind::TwoBytes, Kind::FourBytes, Kind::FourBytes,  Kind::Packed422,
        Kind::SemiPlanar, Kind::Planar,   Kind::FourBytes, Kind::SemiPlanar, Kind::Planar,
    };
    const u32 format = BitsOf(engine[rotation::kFormat], 0, rotation::kFormatHigh);
    // The engine's addresses are used as bytes, without the 16-byte unit of the DMAs.
    ImageLayout layout{
        .kind = kKinds[format],
        .halfHeightChroma = format >= 8,
        .chromaFirst = engine.Bit(rotation::kFormat, rotation::kChromaFirstBit),
        .width = width,
        .height = height,
        .address = {engine.Pair(addresses), engine.Pair(addresses + 4), engine.Pair(addresses + 8)},
    };
    SetPitches(layout, engine[pitches], engine[pitches + 2]);
    return layout;
}

Image TurnedClockwise(const Image& image) {
    // The output's left column is the input's bottom row: for a picture 4 wide and 2 high, output
    // (0, 0) comes from input (0, 1).
    return Image::Of(image.height, image.width, [&](u32 x, u32 y) { return image.At(y, image.height - 1 - x); });
}

}  // namespace

Image ReadPicture(Chip& chip, u32 base) {
    const Bank dma{chip.registers, base};
    ImageLayout layout = LayoutOf(dma, read_dma::kHalfHeightChromaBit, read_dma::kPlanar420Bit);
    layout.chromaFirst = dma.Bit(dma::kFormat, read_dma::kChromaFirstBit);
    Image image = layout.Read(chip.memory);
    if (dma.Bit(read_dma::kToYuv, 0)) {
        ToYuv(image, dma);
    }
    return image;
}

void WritePicture(Chip& chip, u32 port, const Image& input) {
    const Bank outputs{chip.registers, kOutputs};
    const Bank dma{chip.registers, WriteDma(port)};
    Picks columns = PicksOf(chip.registers, port, kHorizontal, input.width);
    const Picks rows = PicksOf(chip.registers, port, kVertical, input.height);
    // PicksOf has already reported the mismatch; nothing is written, so the destination keeps its
    // old contents.
    if (columns.empty() || rows.empty()) {
        return;
    }
    if (dma.Bit(dma::kFormat, write_dma::kMirrorBit)) {
        // Half of the mirroring; WriteLayoutOf does the other by finding the line's start.
        // Flipping needs no such step for the rows, as the negative pitch does it all.
        std::ranges::reverse(columns);
    }

    // The swap takes place before ToRgb, so it also changes the colours of an RGB output.
    const bool swapChroma = Bank{chip.registers, Hvsp(port)}.Bit(hvsp::kSwapChroma, hvsp::kSwapChromaBit);
    Image image = Image::Of(columns.size(), rows.size(), [&](u32 x, u32 y) {
        const Pixel& pixel = input.At(columns[x], rows[y]);
        return swapChroma ? Pixel{pixel[0], pixel[2], pixel[1]} : pixel;
    });
    if (outputs.Bit(outputs::kToRgb, port)) {
        ToRgb(image, outputs, dma);
    }
    WriteLayoutOf(dma).Write(chip.memory, image);
}

void RotatePicture(Chip& chip) {
    const Bank engine{chip.registers, kRotation};
    Image image = RotationLayoutOf(engine, engine[rotation::kWidth], engine[rotation::kHeight], rotation::kInputPitches,
                                   rotation::kInputAddresses)
                      .Read(chip.memory);
    for (u32 turn = 0; turn < BitsOf(engine[rotation::kFormat], rotation::kTurnsLow, rotation::kTurnsHigh); ++turn) {
        image = TurnedClockwise(image);
    }
    // Takes the size from the turned image: after one or three turns, 640 by 480 is laid out as
    // 480 by 640.
    RotationLayoutOf(engine, image.width, image.height, rotation::kOutputPitches, rotation::kOutputAddresses)
        .Write(chip.memory, image);
}

}  // namespace vemo::sim::scaler
