// The three engines that reach memory: the read DMA, the write DMA and the rotation engine.
#include "base/math.h"
#include "divp/hal/vantor6/steps.h"

namespace vemo::divp {
namespace {

using namespace vpe;
using enum DivpPixelFormat;

// Turns a job's frames into the register settings of the engines that move its pixels. Straight
// jobs are read and written by the two DMAs, which share field layouts and so the helpers for
// sizes, planes, pitches and colour bytes. Quarter turns also program the rotation engine, which
// gets input and output addresses of its own. Nothing is started here: the functions only queue or
// write settings through the caller's Writer, and they count on a job that has passed the limit
// checks, for alignment above all.
constexpr Setting kReadLevels[] = {
    dma::kThreshold(2) | dma::kRequest(62),
    dma::kSecondThreshold(2) | dma::kSecondRequest(62),
    dma::kBurst(62) | dma::kSecondBurst(62),
    dma::kBurstLimit(124),
};
constexpr Setting kWriteLevels[] = {
    dma::kThreshold(48) | dma::kRequest(48),
    dma::kSecondThreshold(24) | dma::kSecondRequest(24),
    dma::kBurst(48) | dma::kSecondBurst(48),
    dma::kBurstLimit(96),
};

constexpr u32 kInterpolateChroma = 2;
constexpr u32 kMirrorUnitPixels = 16;

// The DMAs count addresses in units of 1 << kAddressShift bytes, so the bits below that are
// dropped.
constexpr u32 Units(BusAddr address) {
    return Raw(address) >> dma::kAddressShift;
}

void SetUnits(Writer::Registers bank, WideField field, u32 units) {
    // Takes only the register from the field and sets the width anew, so that it holds exactly the
    // bits an address has left after the shift.
    bank.Set(WideField{field.reg, 32 - dma::kAddressShift}, units);
}

void SetSizeAndPlanes(Writer::Registers bank, const Frame& frame) {
    bank.Set(dma::kWidth, frame.width);
    bank.Set(dma::kHeight, frame.height);
    SetUnits(bank, dma::Address(0), Units(frame.planes[0]));
    SetUnits(bank, dma::Address(1), Units(frame.planes[1]));
}

void SetPitches(Writer::Registers bank, const Frame& frame) {
    bank.Set(dma::kPitch, frame.pitch);
    bank.Set(dma::kChromaPitch, frame.ChromaPitch());
}

constexpr Setting ColourBytes(const Frame& frame) {
    // Byte positions in memory, lowest address first. Argb8888 is a little-endian word with blue
    // in byte 0, green in 1 and red in 2; Abgr8888 swaps red and blue. For YUV all three are 0.
    return dma::kRgb(frame.IsRgb32()) | dma::kRedByte(frame.format == Argb8888 ? 2 : 0) |
           dma::kGreenByte(frame.IsRgb32() ? 1 : 0) | dma::kBlueByte(frame.format == Abgr8888 ? 2 : 0);
}

constexpr Setting ReadLayout(const Frame& input) {
    // Both kinds carry less chroma than luma, so the missing samples are interpolated. 32-bit RGB
    // has a full set for each pixel and needs none.
    const bool subsampled = input.HasTwoPlanes() || input.IsPacked422();
    return read_dma::kHalfHeightChroma(input.HasTwoPlanes()) | dma::kPacked422(input.IsPacked422()) |
           read_dma::kChromaUpsampling(subsampled ? kInterpolateChroma : 0) |
           All(read_dma::kOnePlane, !input.HasTwoPlanes()) | read_dma::kChromaFirst(input.HasChromaFirst());
}

constexpr Setting WriteLayout(const Frame& output) {
    return write_dma::kSwapChroma(output.HasCrFirst()) | write_dma::kChromaFirst(output.HasChromaFirst()) |
           write_dma::kInterleave(true) | write_dma::kHalfHeightChroma(output.HasTwoPlanes()) |
           dma::kPacked422(output.IsPacked422()) | All(write_dma::kOnePlane, !output.HasTwoPlanes()) |
           write_dma::kFourBytePixels(output.IsRgb32());
}

// The DMA stays inside these.
void SetReadRanges(Writer::Registers bank, const Frame& input) {
    const u32 pixels = u32{input.pitch} * input.height;
    const BusAddr lumaEnd = input.planes[0] + pixels * input.PixelBytes();
    // Interleaved chroma has the luma's pitch and half its lines. With a pitch of 1920 and a
    // height of 1080, luma takes 2073600 bytes and chroma 1036800.
    const BusAddr chromaEnd = input.planes[1] + pixels / 2;
    SetUnits(bank, read_dma::kRangeFirst[0], Units(input.planes[0]));
    SetUnits(bank, read_dma::kRangeFirst[1], Units(input.planes[1]));
    // The last unit is inclusive, hence the - 1.
    SetUnits(bank, read_dma::kRangeLast[0], Units(lumaEnd) - 1);
    SetUnits(bank, read_dma::kRangeLast[1], input.HasTwoPlanes() ? Units(chromaEnd) - 1 : 0);
}

// A mirroring DMA begins at the end of a line, and a flipping one at the last line.
Frame AtFirstWrite(Frame output, bool mirror, bool flip) {
    // The start column is the end of the last 16-pixel unit, not of the picture: a width of 1000
    // is rounded up to 1008 and gives column 1007.
    const u32 column = mirror ? AlignUp(output.width, kMirrorUnitPixels) - 1 : 0;
    const u32 lumaLine = flip ? output.height - 1 : 0;
    const u32 chromaLine = flip ? output.height / 2 - 1 : 0;
    output.planes[0] += (lumaLine * output.pitch + column) * output.PixelBytes();
    if (output.HasTwoPlanes()) {
        // Each pair of pixels shares one Cb and one Cr byte, so a column in pixels is also the
        // offset in bytes.
        output.planes[1] += chromaLine * output.pitch + column;
    }
    return output;
}

constexpr rotation::Format RotationFormatOf(DivpPixelFormat format) {
    switch (format) {
    case Rgb565:
        return rotation::Format::TwoBytes;
    case Yuyv:
        return rotation::Format::Packed422;
    case Yuv422Sp:
        return rotation::Format::SemiPlanar422;
    case Yuv422Planar:
        return rotation::Format::Planar422;
    case Yuv420Sp:
        return rotation::Format::SemiPlanar420;
    case Yuv420Planar:
        return rotation::Format::Planar420;
    // Of the formats that the check allows for a quarter turn, only Argb8888 ends up here.
    default:
        return rotation::Format::FourBytes;
    }
}

void SetRotationLength(Writer::Registers bank, Field<> field, u32 pixels) {
    constexpr Bits kLengthBits{0, 13};
    bank.Set(Field<>{field.reg, kLengthBits}, pixels);
}

void SetRotationPitches(Writer::Registers bank, const rotation::Side& side, const Frame& frame) {
    SetRotationLength(bank, side.pitch, frame.pitch);
    SetRotationLength(bank, side.chromaPitch, frame.ChromaPitch());
}

void SetRotationPlanes(Writer::Registers bank, const rotation::Side& side, const Frame& frame) {
    constexpr u16 kAlignedBits = 0xFFF0;
    for (u32 plane = 0; plane < frame.planes.size(); ++plane) {
        const u32 address = Raw(frame.planes[plane]);
        // The address is split over two registers: 0x21234560 puts 0x4560 in the low one and
        // 0x2123 in the high one. The mask leaves out the lowest four bits, which are 0 in a
        // 16-byte aligned address.
        bank.Write(side.Address(plane).reg, address, kAlignedBits);
        bank.Set(side.Address(plane).High(), address >> 16);
    }
}

}  // namespace

void _HAL_DIVP_SetRotate(Writer& writer, const DivpHalInst& job) {
    DIVP_TRACE_STEP();
    // Written for straight jobs too, or the setting of an earlier quarter turn would stay in
    // force.
    writer.Control().Set(control::kRotationBound, job.IsQuarterTurn());
    if (!job.IsQuarterTurn()) {
        return;
    }
    const Writer::Registers bank = writer.Rotation();
    bank.Set(rotation::kQuarterTurns(job.rotation) | rotation::kFormat(RotationFormatOf(job.input.format)));
    SetRotationLength(bank, rotation::kWidth, job.input.width);
    SetRotationLength(bank, rotation::kHeight, job.input.height);
    SetRotationPitches(bank, rotation::kInput, job.input);
    SetRotationPitches(bank, rotation::kOutput, job.output);
    SetRotationPlanes(bank, rotation::kInput, job.input);
    SetRotationPlanes(bank, rotation::kOutput, job.output);
}

void _HAL_DIVP_SetRead(Writer& writer, const Frame& input) {
    DIVP_TRACE_STEP();
    const Writer::Registers bank = writer.ReadDma();
    const bool rgb = input.IsRgb32();
    SetSizeAndPlanes(bank, input);
    bank.Play(kReadLevels);
    bank.Set(ReadLayout(input));
    bank.Set(ColourBytes(input));
    // The scaler works in YUV, so RGB is converted on the way in, with the matrix that
    // HAL_DIVP_Init() loaded. YUV input must have the conversion switched off again after an RGB
    // job.
    bank.Set(read_dma::kToYuv, rgb);
    bank.Set(read_dma::kLimitedRange, rgb);
    bank.Set(read_dma::kAddCbOffset(rgb) | read_dma::kAddCrOffset(rgb));
    SetReadRanges(bank, input);
    SetPitches(bank, input);
}

void _HAL_DIVP_SetWrite(Writer& writer, const DivpHalInst& job) {
    DIVP_TRACE_STEP();
    const Writer::Registers bank = writer.WriteDma();
    const Frame& output = job.output;
    writer.Crop().Set(crop::kTiledOutput, output.format == Tile);
    // Only the start addresses move for mirror and flip. The frame is changed as a copy, so the
    // job's record keeps the caller's addresses.
    SetSizeAndPlanes(bank, AtFirstWrite(output, job.mirror, job.flip));
    bank.Play(kWriteLevels);
    bank.Set(WriteLayout(output) | write_dma::kMirror(job.mirror) | write_dma::kFlip(job.flip));
    bank.Set(ColourBytes(output) | write_dma::kAlpha(0));
    // The counterpart of the conversion in the read DMA: an RGB to RGB job passes through both.
    writer.Outputs().Set(output::ToRgb(kPort), output.IsRgb32());
    SetPitches(bank, output);
}

}  // namespace vemo::divp
