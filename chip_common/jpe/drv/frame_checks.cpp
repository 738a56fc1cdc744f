/*
 * Decides whether a frame from the upper layer can go to the engine, and turns it into the input
 * record that the register layer works from. CheckFrame looks at the mode first, since the record
 * cannot be made without a valid one. The output buffer, the memory interface and the layout of
 * the planes are then checked in turn, and the first refusal ends the call with a message and an
 * error code. Nothing is kept between calls.
 */
#include "jpe/drv/frame_checks.h"

#include "vcodec/fixed_math.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jenc;

// Only warnings depend on this value. The alignments that refuse a frame are kStrideUnit,
// kPlaneAlignment and kOutputAlignment.
constexpr u32 kInputAlignment = 16;
constexpr u32 kHighestHandshake = 15;

// The on-chip memory holds 32 lines of the picture.
constexpr u32 kSramLines = 32;
constexpr u32 kSramWidthUnit = 8;

struct Mode {
    const char* name;
    InputMode engineMode;
};

// By VEMO_JPE_INPUT_*.
constexpr Mode kModes[] = {
    {"normal", InputMode::Frame}, {"RING", InputMode::Ring}, {"RING", InputMode::Ring},
    {"IMI", InputMode::Imi},      {"EMI", InputMode::Emi},
};

// For "%llx".
unsigned long long Printable(u64 address) {
    return address;
}

// Bit 31 tells the two interfaces apart: 0x7FFFFFF0 is on 0 and 0x80000000 on 1. The cast drops
// the upper half first, so the answer is 0 or 1 for any address.
u32 InterfaceOf(u64 address) {
    return static_cast<u32>(address) >> 31;
}

// An address of 0 stands for a buffer that is not in use, which fits either interface.
bool IsUnusedOrOn(u32 memoryInterface, u64 address) {
    return address == 0 || InterfaceOf(address) == memoryInterface;
}

bool _CheckDynamicSramConfig(u32 width, Format format, u32 firstSize, u32 secondSize) {
    // A width of 1918 is rounded up to 1920, so the first part needs 32 * 1920 = 61440 bytes and
    // the second half of that, 30720. The second part is only required for 4:2:0; for other
    // formats its size is ignored.
    const u32 firstNeed = kSramLines * AlignUp(width, kSramWidthUnit);
    const u32 secondNeed = firstNeed / 2;
    if (Is420(format) && (firstSize < firstNeed || secondSize < secondNeed)) {
        VEN_ERROR(kLog, "%s:%d sram size is not enough, u32SramSize=%d, %d, u32MaxJpegSramSize=%d.", __func__, __LINE__,
                  firstSize, secondSize, firstNeed + secondNeed);
        return false;
    }
    if (firstSize < firstNeed) {
        VEN_ERROR(kLog, "%s:%d sram size is not enough, u32SramSize=%d u32MaxJpegSramSize=%d.", __func__, __LINE__,
                  firstSize, firstNeed);
        return false;
    }
    return true;
}

u32 CheckOnChipInput(const VencInputFrame& frame, const SizeConfig& size) {
    if (frame.sram.eImiMode != VEMO_CODEC_IMI_PER_PICTURE) {
        VEN_ERROR(kLog, "%s:%d not support eImiMode=%d.", __func__, __LINE__, frame.sram.eImiMode);
        return VEMO_CODEC_ERR_NOT_SUPPORT;
    }
    // In this mode the sizes of luma and chroma are those of the two parts of on-chip memory, not
    // of planes in RAM.
    if (!_CheckDynamicSramConfig(size.width, size.format, frame.luma.size, frame.chroma.size)) {
        VEN_ERROR(kLog, "%s:%d sram size is not enough, width=%d eRawFormat=%d sramsize=%d.", __func__, __LINE__,
                  size.width, Raw(size.format), frame.luma.size + frame.chroma.size);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    return VEMO_CODEC_OK;
}

u32 CheckInputMode(const VencInputFrame& frame, const SizeConfig& size) {
    // This has to come first: the mode is an index into kModes, both for a message below and later
    // in InputOf.
    if (frame.inputMode >= std::size(kModes)) {
        VEN_ERROR(kLog, "invaild inputmod %x", frame.inputMode);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    // Every mode except the plain frame counts as streamed, which requires a command queue and
    // rules out cropping.
    const bool streamed = frame.inputMode != VEMO_JPE_INPUT_FRAME;
    if (streamed && frame.cmdq == nullptr) {
        VEN_ERROR(kLog, "IMI/EMI mode need with CMDQ!");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    // On-chip input is judged by its sizes and may come without a luma address; every other mode
    // needs one.
    if (frame.inputMode == VEMO_JPE_INPUT_IMI) {
        if (const u32 refusal = CheckOnChipInput(frame, size)) {
            return refusal;
        }
    } else if (frame.luma.address == 0) {
        VEN_ERROR(kLog, "JPE %s mode Input buffer is not assigned", kModes[frame.inputMode].name);
        return VEMO_CODEC_ERR_BAD_BUFFER;
    }
    if (streamed && size.IsCropped()) {
        VEN_ERROR(kLog, "JPE input mod[%d] not support crop", frame.inputMode);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (frame.inputMode == VEMO_JPE_INPUT_FRAME_RING) {
        // The message names the mode to use instead.
        VEN_ERROR(kLog, "input mode %x not support!", VEMO_JPE_INPUT_RING);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    return VEMO_CODEC_OK;
}

bool IsOutputUsable(const VencInputFrame& frame) {
    if (frame.outputAddress == 0 || frame.outputKernelAddress == nullptr || frame.outputSize == 0) {
        VEN_ERROR(kLog, "Output buffer is not assigned");
        return false;
    }
    // The low 32 bits are enough for this test, and they are also the part that TakeFrame hands
    // on.
    if (!IsAligned(static_cast<u32>(frame.outputAddress), kOutputAlignment) ||
        !IsAligned(frame.outputSize, kOutputAlignment)) {
        VEN_ERROR(kLog, "Jpe Output Addr:%llx Size:%d Need 16 Align", Printable(frame.outputAddress), frame.outputSize);
        return false;
    }
    return true;
}

// The engine reaches one memory interface at a time.
bool AreOnOneInterface(const VencInputFrame& frame, const InputConfig& input, u32 internalBufferAddress) {
    const u32 chosen = input.memoryInterface;
    // With on-chip input the interface was chosen by the output's address, so only the work buffer
    // is left to compare.
    if (input.mode == InputMode::Imi) {
        if (!IsUnusedOrOn(chosen, internalBufferAddress)) {
            VEN_ERROR(kLog, "Jpe internalTotalBuf(0x%x) mismatch miu%d ref", internalBufferAddress, chosen);
            return false;
        }
        return true;
    }
    // CheckInputMode has only seen that the full address is not 0. An address of 0x100000000
    // passes there, but its low 32 bits, which the record holds, are 0.
    if (input.luma == 0) {
        VEN_ERROR(kLog, "Jpe phyInputYUVBuf1(0x%x) is invalid address", input.luma);
        return false;
    }
    const u64 others[] = {frame.chroma.address, frame.crAddress, frame.outputAddress, internalBufferAddress};
    if (!std::ranges::all_of(others, [chosen](u64 address) { return IsUnusedOrOn(chosen, address); })) {
        VEN_ERROR(kLog, "Jpe Input Luma:%llx Cb:%llx Cr:%llx or Output:%llx mismatch miu%d Ref",
                  Printable(frame.luma.address), Printable(frame.chroma.address), Printable(frame.crAddress),
                  Printable(frame.outputAddress), chosen);
        return false;
    }
    return true;
}

// The engine counts the pitch in whole units of 16 pixels, and would read the lines of a longer one skewed. A stride
// below a line's bytes means lines without a gap.
bool IsPitchHeld(const SizeConfig& size, const InputConfig& input, const InputLayout& layout) {
    const u32 bytesPerPixel = Is420(size.format) ? 1 : 2;
    // The frame's stride is in bytes and the layout's in pixels. At 2 bytes per pixel a layout
    // stride of 1920 covers 3840 bytes, so a frame stride of 3841 against it is refused instead of
    // losing its last byte.
    if (!IsAligned(layout.stride, kStrideUnit) || input.strideBytes > layout.stride * bytesPerPixel) {
        VEN_ERROR(kLog, "Jpe Input Stride:%u is not a multiple of %u pixels", input.strideBytes, kStrideUnit);
        return false;
    }
    if (layout.stride > kLongestStride) {
        VEN_ERROR(kLog, "Jpe Input Stride:%u is above %u pixels", layout.stride, kLongestStride);
        return false;
    }
    return true;
}

// The ring's counters would wrap, and the engine would read past the ring.
bool IsRingHeld(const SizeConfig& size, const InputConfig& input) {
    const u32 rowLines = MacroblockHeight(size.format);
    const u32 rows = input.ringHeight / rowLines;
    if (rows > kMostRingRows || input.ringStartLine / rowLines >= rows) {
        VEN_ERROR(kLog, "Jpe Input Ring height:%u start line:%u need 1 to %u rows of %u lines, start in them",
                  input.ringHeight, input.ringStartLine, kMostRingRows, rowLines);
        return false;
    }
    return true;
}

// The registers would drop the bits that do not fit, and the engine would code other memory.
bool ArePlanesAddressable(const SizeConfig& size, const InputConfig& input) {
    if (input.mode != InputMode::Frame && input.mode != InputMode::Ring) {
        return true;
    }
    const InputLayout layout = LayOutInput(size, input);
    // The pitch is checked for both modes, the ring's rows only for a ring, since a plain frame
    // has no use for a ring height and it may be 0.
    if (!IsPitchHeld(size, input, layout) || (input.mode == InputMode::Ring && !IsRingHeld(size, input))) {
        return false;
    }
    // A frame's ring start, like a packed ring's planes, is 0.
    for (const auto [luma, chroma] : {layout.planes, layout.ringStart}) {
        if (!IsAligned(luma, kPlaneAlignment) || !IsAligned(chroma, kPlaneAlignment)) {
            VEN_ERROR(kLog, "Jpe Input Luma:%x Chroma:%x Need %d Align", luma, chroma, kPlaneAlignment);
            return false;
        }
    }
    return true;
}

// These messages do not stop the frame. The ring's values are looked at in every mode, and passing
// 0 for them is aligned and stays quiet.
void WarnOfOddGeometry(const InputConfig& input) {
    if (!IsAligned(input.strideBytes, kInputAlignment)) {
        VEN_ERROR(kLog, "JPE input buf pitch need 16 aligned! YUVBufStride:%d", input.strideBytes);
    }
    if (!IsAligned(input.ringStartLine, kInputAlignment) || !IsAligned(input.ringHeight, kInputAlignment)) {
        VEN_ERROR(kLog, "JPE input buf height need 16 aligned! u16RingBufStartline:%d, u16RingBufHeight: %d. ",
                  input.ringStartLine, input.ringHeight);
    }
}

// Needs a mode that CheckInputMode has let through. The addresses are cut to their low 32 bits,
// and the handshake is limited to 0 to 15, so a source index of 20 becomes 15.
InputConfig InputOf(const VencInputFrame& frame) {
    const InputMode mode = kModes[frame.inputMode].engineMode;
    return {
        .mode = mode,
        .memoryInterface = InterfaceOf(mode == InputMode::Imi ? frame.outputAddress : frame.luma.address),
        .strideBytes = frame.luma.stride,
        .luma = static_cast<u32>(frame.luma.address),
        .chroma = static_cast<u32>(frame.chroma.address),
        .handshake = vcodec::uClip3(0, kHighestHandshake, frame.sourceIndex),
        .ringStartLine = frame.startLine,
        .ringHeight = frame.ringHeight,
    };
}

}  // namespace

u32 CheckFrame(const VencInputFrame& frame, const SizeConfig& size, u32 internalBufferAddress, InputConfig& input) {
    // A width of 0 is taken to mean that the context has no picture size yet, and the checks below
    // compute with the size.
    if (size.width == 0) {
        VEN_ERROR(kLog, "resolution is not set");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (const u32 refusal = CheckInputMode(frame, size)) {
        return refusal;
    }
    // Filled in before the remaining checks because they read it, so it can hold values even when
    // the frame is refused. The caller may use it only after VEMO_CODEC_OK.
    input = InputOf(frame);
    if (!IsOutputUsable(frame) || !AreOnOneInterface(frame, input, internalBufferAddress) ||
        !ArePlanesAddressable(size, input)) {
        return VEMO_CODEC_ERR_BAD_BUFFER;
    }
    WarnOfOddGeometry(input);
    return VEMO_CODEC_OK;
}

}  // namespace vemo::jpe
