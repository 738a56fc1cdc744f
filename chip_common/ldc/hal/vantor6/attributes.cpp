// From the caller's records to register values.
#include "ldc/hal/engine.h"
#include "ldc/hal/log.h"
#include "ldc/hal/vantor6/image.h"

namespace vemo::ldc {
namespace {

// One row for each output format, looked up by its value without a bounds check. OutputFormatOf
// turns a value past the last format into kLdcOutputNv12, which keeps the index inside the table;
// a new format needs its row at the matching place.
struct OutputLayout {
    u8 pixelBytes;
    u8 colourOrder;
};

// By LdcOutputFormat.
constexpr OutputLayout kOutputLayouts[] = {{1, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 0}, {4, 0x21}, {4, 0x1E}};

// Where each word of a MiuPriority goes.
constexpr std::array<Field<>, MiuPriority{}.size()> kPriorityFields{
    FieldAt(0x40, Bit(0)),    FieldAt(0x40, Bit(1)),   FieldAt(0x84, kLowByte),  FieldAt(0x84, kHighByte),
    FieldAt(0x40, {2, 3}),    FieldAt(0x40, {4, 5}),   FieldAt(0x44, {3, 4}),    FieldAt(0x7A, kHighByte),
    FieldAt(0x46, kLowByte),  FieldAt(0x7A, kLowByte), FieldAt(0x46, kHighByte), FieldAt(0x40, {8, 10}),
    FieldAt(0x44, {12, 14}),  FieldAt(0x78, Bit(0)),   FieldAt(0x78, Bit(1)),    FieldAt(0x78, Bit(2)),
    FieldAt(0x78, kHighByte), FieldAt(0x80, kLowByte), FieldAt(0x80, kHighByte), FieldAt(0x82, kLowByte),
    FieldAt(0xA0, Bit(5)),
};

// Where each word of a ColourConversion goes; the last nine are its matrix.
constexpr Bits kCoefficient{0, 13};
// Fifteen words fill twelve registers: the first six share three, and each coefficient of 14 bits
// has one to itself.
constexpr std::array<Field<>, ColourConversion{}.size()> kConversionFields{
    FieldAt(0xC0, kLowByte),     FieldAt(0xC0, Bit(8)),       FieldAt(0xC2, Bit(0)),       FieldAt(0xC2, kHighByte),
    FieldAt(0xC4, kLowByte),     FieldAt(0xC4, kHighByte),    FieldAt(0xC6, kCoefficient), FieldAt(0xC8, kCoefficient),
    FieldAt(0xCA, kCoefficient), FieldAt(0xCC, kCoefficient), FieldAt(0xCE, kCoefficient), FieldAt(0xD0, kCoefficient),
    FieldAt(0xD2, kCoefficient), FieldAt(0xD4, kCoefficient), FieldAt(0xD6, kCoefficient),
};

// The division drops the low five bits, so an address must be a multiple of 32 bytes to arrive
// whole. 0x1000 becomes 0x80, and anything below 0x20 becomes 0, which the checks below take for a
// missing buffer.
constexpr u32 ReadUnits(LdcAddress address) {
    return Raw(address.bus) / read_dma::kUnitBytes;
}

// In steps of 8 bytes, so the same 0x1000 becomes 0x200 here. An address converted for one DMA is
// wrong for the other.
constexpr u32 WriteUnits(LdcAddress address) {
    return Raw(address.bus) / write_dma::kUnitBytes;
}

// Modes 0 to 4 give 16 shifted left by the mode, so mode 2 gives 64. From 5 on the result is 128,
// the same as for mode 3.
constexpr u32 FbLinesOf(u32 fbMode) {
    constexpr u32 kLines[] = {16, 32, 64, 128, 256};
    constexpr u32 kLinesOfUnknownMode = 128;
    return fbMode < std::size(kLines) ? kLines[fbMode] : kLinesOfUnknownMode;
}

bool HAL_LDC_UpdatePosTable(const Image& image, LdcAddress table) {
    if (ReadUnits(table) == 0) {
        LDC_ERROR("Invalid buf addr [%x]", Raw(table.bus));
        return false;
    }
    image.Set(read_dma::kPositionTable, ReadUnits(table));
    return true;
}

// The flag and the address change together, after the check: a missing table leaves both as the
// image had them.
bool HAL_LDC_UpdateDeltaTable(const Image& image, LdcAddress table) {
    if (ReadUnits(table) == 0) {
        LDC_ERROR("Invalid buf addr [%x]", Raw(table.bus));
        return false;
    }
    image.Set(read_dma::kUseDeltaTable, true);
    image.Set(read_dma::kDeltaTable, ReadUnits(table));
    return true;
}

bool HAL_LDC_UpdateDataMask(const Image& image, LdcAddress table) {
    if (ReadUnits(table) == 0) {
        LDC_ERROR("Invalid buf addr [%x]", Raw(table.bus));
        return false;
    }
    image.Set(read_dma::kMaskTable, ReadUnits(table));
    return true;
}

// Fills four registers in a row, in the order x, y, width, height: from 0x1A on, the height lands
// in 0x20. A coordinate has 13 bits, so 8191 is the largest that fits.
void SetWindow(const Image& image, Reg first, const LdcWindow& window) {
    Field<> field{first, kCoordinate};
    for (const u16 value : {window.x, window.y, window.width, window.height}) {
        image.Set(field, value);
        field = field.Next();
    }
}

void SetGeometry(const Image& image, const LdcBlkAttr& block) {
    image.Set(core::kBypass, false);
    for (u32 index = 0; index < core::kFixedPositions; ++index) {
        image.Set(core::kFixedPosition.Next(index), 0);
    }
    // Joined into one write. The defaults' mask, 0x0FF2, leaves bit 0 to the option, so neither
    // overrules the other.
    image.Set(core::kBlockDefaults | core::kBlockOption((block.option & 1) != 0));
    image.Set(core::kSourceWidth, block.source.width);
    image.Set(core::kSourceHeight, block.source.height);
    SetWindow(image, core::kDestination, block.destination);
    image.Set(core::kBlockTiming);
    // Sends the line count that HAL_LDC_SetFrameAttr left in the image once more, among the
    // block's own writes. The empty mask changes no bit of it.
    image.Set(Unchanged(core::kFbLines.reg));
    image.Set(core::kGridDefaults | core::kGrid[0](block.grid[0]) | core::kGrid[1](block.grid[1]));
    image.Play(core::kFullRange);
    image.Set(read_dma::kBurst);
    SetWindow(image, read_dma::kSource, block.source);
}

// Each register that holds some of the fields is written once, the lowest first.
void Scatter(const Image& image, std::span<const Field<>> fields, std::span<const u32> values) {
    const auto [lowest, highest] = std::ranges::minmax(fields, {}, [](Field<> field) { return field.reg.offset; });
    for (Reg reg = lowest.reg; reg.offset <= highest.reg.offset; reg = reg.Next()) {
        Setting joined = Unchanged(reg);
        for (u32 index = 0; index < fields.size(); ++index) {
            if (fields[index].reg == reg) {
                joined = joined | fields[index](values[index]);
            }
        }
        // A register between two used ones may hold none of the fields; its mask stays 0 and it is
        // left alone. The mask decides and not the value, so a field that is set to 0 is still
        // written.
        if (joined.mask != 0) {
            image.Set(joined);
        }
    }
}

}  // namespace

LdcResult HAL_LDC_SetFrameAttr(const LdcFrmAttr& frame, CommandBuffer* buffer) {
    const Image image(buffer);
    // By the CPU, the read DMA goes through its reset right here. For a batch, QueueFrameStart
    // begins the reset through the queue and HAL_LDC_TrigDeWrap ends it, so nothing is appended.
    if (buffer == nullptr) {
        image.Set(read_dma::kOutOfReset, false);
        image.Set(read_dma::kOutOfReset, true);
    }

    const auto& [y, u, v] = frame.planes;
    if (ReadUnits(y) == 0 || ReadUnits(u) == 0) {
        LDC_ERROR("Invalid buf addr Y[%x] U[%x]", Raw(y.bus), Raw(u.bus));
        return kLdcBadArgument;
    }
    // For kLdcInputNv12 a V address of 0 passes; it is written below all the same, with
    // kThreePlanes off.
    if (frame.format == kLdcInputI420 && ReadUnits(v) == 0) {
        LDC_ERROR("Invalid buf addr V[%x]", Raw(v.bus));
        return kLdcBadArgument;
    }

    image.Set(core::kFbMode, frame.fbMode);
    image.Set(core::kFbLines, FbLinesOf(frame.fbMode));
    image.Set(core::kFrameDefaults);
    image.Set(read_dma::kThreePlanes, frame.format != kLdcInputNv12);
    for (u32 plane = 0; plane < std::size(frame.planes); ++plane) {
        image.Set(read_dma::kPlanes[plane], ReadUnits(frame.planes[plane]));
    }
    image.Set(read_dma::kPitch, frame.pitch);
    return kLdcOk;
}

LdcResult HAL_LDC_SetBlockAttrEx(const LdcBlkAttr& block, u32 maskEnable, CommandBuffer* buffer) {
    const Image image(buffer);
    bool complete = HAL_LDC_UpdatePosTable(image, block.positionTable);
    // `&=` does not short-circuit as `&&` would, so the remaining registers are set even after a
    // table was missing.
    complete &= HAL_LDC_UpdateDeltaTable(image, block.deltaTable);
    image.Set(read_dma::kUseMaskTable, (maskEnable & 1) != 0);
    if (maskEnable != 0) {
        complete &= HAL_LDC_UpdateDataMask(image, block.maskTable);
    }
    SetGeometry(image, block);
    return complete ? kLdcOk : kLdcBadArgument;
}

LdcResult HAL_LDC_SetWdmaAttr(const LdcWDmaAttr& output, CommandBuffer* buffer) {
    using namespace write_dma;
    if (WriteUnits(output.planes[0]) == 0) {
        LDC_ERROR("Invalid buf addr [%x]", Raw(output.planes[0].bus));
        return kLdcBadArgument;
    }
    const LdcOutputFormat format = OutputFormatOf(output);
    const OutputLayout layout = kOutputLayouts[format];
    const bool rgb = format == kLdcOutputArgb8888 || format == kLdcOutputBgra8888;
    const bool packed = format == kLdcOutputPacked422;

    const Image image(buffer);
    // Clearing the low byte of 0x40 also clears the four words of a MiuPriority that lie there.
    // Priorities must therefore be set after this call to last.
    image.Set(kArbitration(0) | kRgb(rgb) | kPacked422(packed) | kEnable(true));
    image.Set(kColourOrder, layout.colourOrder);
    image.Set(kLayoutDefaults | kPlanar420(format == kLdcOutputI420) |
              kSemiPlanar422(format == kLdcOutputSemiPlanar422) | kPlanar422(format == kLdcOutputPlanar422) |
              kSubsample(format <= kLdcOutputPacked422));
    for (u32 plane = 0; plane < std::size(output.planes); ++plane) {
        image.Set(kPlanes[plane], WriteUnits(output.planes[plane]));
    }
    image.Set(kRequestDefaults);
    image.Set(kWidth, output.width);
    image.Set(kHeight, output.height);
    image.Set(kUsePitch, true);
    // The caller's pitch is in bytes and the register's in pixels: 7680 bytes at 4 bytes a pixel
    // give 1920.
    image.Set(kPitch, output.pitch / layout.pixelBytes);
    image.Set(kChromaPitch, rgb || packed ? 0 : output.chromaPitch);
    image.Set(kOutputDefaults | kMirror(output.mirror != 0) | kFlip(output.flip != 0) | kToRgb(rgb));
    return kLdcOk;
}

// The 21 words lie in nine registers, so this takes nine writes. The temporary Image lives to the
// end of the statement and so keeps the lock throughout Scatter.
void HAL_LDC_SetWdmaMiuPriorityAttr(const MiuPriority& priority, CommandBuffer* buffer) {
    Scatter(Image(buffer), kPriorityFields, priority);
}

void HAL_LDC_SetWdmaCscAttr(const ColourConversion& conversion, CommandBuffer* buffer) {
    Scatter(Image(buffer), kConversionFields, conversion);
}

}  // namespace vemo::ldc
