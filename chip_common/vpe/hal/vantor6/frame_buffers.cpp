// Turns a frame's buffers into the addresses and pitches of the DMAs.
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/handshake.h"
#include "vpe/hal/vantor6/input_paths.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

using Format = HalSclPixelFormat;

// Address registers count in units of this size, so UnitOf drops the bits below it.
constexpr u32 kUnitBytes = 1u << dma::kAddressShift;

// Of the first plane.
constexpr u32 BytesPerPixel(Format format) {
    if (IsPackedYuv(format)) {
        return 2;
    }
    return IsRgb(format) || format == Format::RotationOnly ? 4 : 1;
}

constexpr u32 PlanesOf(Format format) {
    if (IsPlanar(format)) {
        return 3;
    }
    return Is420(format) || format == Format::Yv12 ? 2 : 1;
}

// A flipped picture is written from its last line upwards.
void MoveToLastLine(HalSclProcessCfg& config) {
    FrameBuffer& buffer = config.buffer;
    for (u32 plane = 0; plane < PlanesOf(config.format); ++plane) {
        // Chroma of a 4:2:0 picture has half the lines. With a height of 1080, plane 0 moves down
        // by 1079 strides and plane 1 by 539. The height must leave at least one line in each
        // plane, because lines - 1 is unsigned and would wrap at zero.
        const u32 lines = plane > 0 && Is420(config.format) ? config.size.height / 2 : config.size.height;
        buffer.address[plane] += u64{buffer.stride[plane]} * (lines - 1);
    }
}

// The last byte of a line, which the DMA takes to end on a whole unit. Widths are even.
u32 LastByteOfLine(const HalSclProcessCfg& config, u32 plane) {
    const u32 width = config.size.width;
    if (IsPackedYuv(config.format) || IsRgb(config.format)) {
        // A packed line of 640 pixels ends at byte 1279 in YUV and at byte 2559 in RGB.
        return width * BytesPerPixel(config.format) - 1;
    }
    if (IsPlanar(config.format)) {
        // Rounding luma to two units leaves the half-width chroma line on a whole unit as well. If
        // a unit were 16 bytes, a width of 720 would round to 736, so luma ends at byte 735 and
        // chroma at 735 / 2 = 367, the last of 368 bytes.
        const u32 last = AlignUp(width, 2 * kUnitBytes) - 1;
        return plane == 0 ? last : last / 2;
    }
    // The width stands as it is when the padding behind it is a whole number of units, and is
    // rounded up otherwise. With 16-byte units, a width of 712 in a stride of 720 leaves 8 bytes
    // of padding, so the line ends at byte 719; in a stride of 712 it ends at byte 711.
    return (IsAligned(config.buffer.stride[plane] - width, kUnitBytes) ? width : AlignUp(width, kUnitBytes)) - 1;
}

// A mirrored line is written from its end.
void MoveToEndOfLine(HalSclProcessCfg& config) {
    for (u32 plane = 0; plane < kPlanes; ++plane) {
        // A stride of zero marks a plane that is not in use, and its address stays untouched.
        if (config.buffer.stride[plane] != 0) {
            config.buffer.address[plane] += LastByteOfLine(config, plane);
        }
    }
}

// Has to run after the moves for flip and mirror: those count in bytes, and the second address set
// here is derived from the final first one. An RGB stride of 2560 bytes becomes 640 pixels, while
// formats with one byte per pixel keep their strides and their own second plane.
void ConvertStridesToPixels(HalSclProcessCfg& config) {
    const u32 pixelBytes = BytesPerPixel(config.format);
    if (pixelBytes == 1) {
        return;
    }
    for (u32& stride : config.buffer.stride) {
        stride /= pixelBytes;
    }
    // The DMA's two channels take turns at the units of a packed picture.
    config.buffer.address[1] = config.buffer.address[0] + kUnitBytes;
}

// Expects the stride in pixels. A misaligned pitch is logged even for a port that is not in the
// frame, but the verdict goes by rank: absence from the frame first, then a handshake that cannot
// be, then the pitch. A pitch that equals the width is not used and so may have any alignment.
Verdict __HalSclCheckProcessRation(const HalPort& port, const HalSclProcessCfg& config, bool handshakesFit) {
    constexpr u32 kPitchAlignment = 16;
    constexpr u32 kTilePitchAlignment = 128;
    const u32 pitch = config.buffer.stride[0];
    const u32 alignment = config.format == Format::Tile420 ? kTilePitchAlignment : kPitchAlignment;
    const bool aligned = !config.usePitch || IsAligned(pitch, alignment);
    if (!aligned) {
        SCL_ERROR("Port [%d] Stride [%u] must be [%d] align", port.index, pitch, alignment);
    }

    if (!port.Wanted().inFrame) {
        return Verdict::NothingToDo;
    }
    if (!handshakesFit) {
        return Verdict::ConfigError;
    }
    return aligned ? Verdict::Done : Verdict::SizeError;
}

constexpr u32 UnitOf(u64 address) {
    // The shift comes before the cast, so address bits above 32 can still count.
    return static_cast<u32>(address >> dma::kAddressShift);
}

// Ports that feed a codec go through the address slots in turn, by frame index; other ports stay
// on slot 0.
u32 AddressSlot(const HalSclProcessCfg& config) {
    if (IsJpegHandshake(config.wdmaType)) {
        return config.buffer.jpe.ring.frameIndex % dma::kAddressSlots;
    }
    return FeedsVenc(config.wdmaType) ? config.buffer.venc.ring.frameIndex % dma::kAddressSlots : 0;
}

void SetAddresses(const ShadowBank& bank, const FrameBuffer& buffer, u32 slot) {
    for (u32 plane = 0; plane < kPlanes; ++plane) {
        bank.Set(dma::Address(plane, slot), UnitOf(buffer.address[plane]));
    }
}

void SetDmaBuffer(const ShadowBank& bank, const HalSclProcessCfg& config) {
    // Slot 0 gets the addresses whatever the frame index is, and a slot other than 0 gets the same
    // ones in addition.
    SetAddresses(bank, config.buffer, 0);
    if (const u32 slot = AddressSlot(config); slot != 0) {
        SetAddresses(bank, config.buffer, slot);
    }
    bank.Set(dma::kUsePitch, config.usePitch);
    bank.Set(dma::kPitch, config.buffer.stride[0]);
    bank.Set(dma::kChromaPitch, config.buffer.stride[1]);
    bank.Set(dma::kJpegHandshake, IsJpegHandshake(config.wdmaType));
}

// The read DMA fetches ahead, which two ranges keep inside the picture. There is none for a third plane.
void SetReadRanges(const ShadowBank& bank, const HalSclProcessCfg& config) {
    // This size was worked out from the stride in bytes, before the conversion to pixels. A stride
    // of 1920 with 1080 lines gives 2073600 bytes for the first plane, and half of that, 1036800,
    // for 4:2:0 chroma.
    const u32 lumaBytes = config.firstPlaneBytes;
    const u32 bytes[] = {lumaBytes, Is420(config.format) ? lumaBytes / 2 : lumaBytes};
    // With a size of zero the last address would lie before the first, so the check is switched
    // off.
    bank.Set(read_dma::kStayInRange, lumaBytes != 0 && !IsPlanar(config.format));
    for (u32 plane = 0; plane < std::size(bytes); ++plane) {
        const u64 address = config.buffer.address[plane];
        bank.Set(read_dma::kRangeFirst[plane], UnitOf(address));
        // The range includes its last unit, hence the byte before the end of the plane.
        bank.Set(read_dma::kRangeLast[plane], UnitOf(address + bytes[plane] - 1));
    }
}

void SetRotationBuffer(const ShadowBank& bank, const rotation::Side& side, const FrameBuffer& buffer) {
    bank.Set(side.pitch, buffer.stride[0]);
    bank.Set(side.chromaPitch, buffer.stride[1]);
    for (u32 plane = 0; plane < kPlanes; ++plane) {
        // Unlike the DMAs, the rotation engine is given byte addresses, and only their low 32
        // bits.
        bank.Set(side.Address(plane), static_cast<u32>(buffer.address[plane]));
    }
}

// An input port that has neither a read DMA nor rotation falls through all branches, as it has no
// buffer to program. Codec links are handled after the port's own buffer registers.
void HalSclHwSetDmaBufConfig(const HalPort& port, const HalSclProcessCfg& config) {
    if (port.IsOutput()) {
        const ShadowBank bank = Shadowed(port.ctx, WriteDmaBank(port.index));
        SetDmaBuffer(bank, config);
        if (config.mirror) {
            bank.Set(write_dma::kMirror(true) | write_dma::kMirrorWithoutPitch(!config.usePitch));
        }
        SetVencHandshake(port, config);
        SetJpeHandshake(port, config);
    } else if (port.Input() == HalSclInputMode::Rot) {
        const rotation::Side& side = port.index == kInputPort ? rotation::kInput : rotation::kOutput;
        SetRotationBuffer(Shadowed(port.ctx, kRotationBank), side, config.buffer);
    } else if (port.index == kInputPort && HasReadDma(port.Input())) {
        const ShadowBank bank = Shadowed(port.ctx, ReadDmaBank(port.Input()));
        SetReadRanges(bank, config);
        SetDmaBuffer(bank, config);
        SetJpdHandshake(port, config);
    }
}

}  // namespace

// Works on a copy of the wanted settings, and the order of its steps matters: flip and mirror need
// strides in bytes, the pitch test needs them in pixels, and PlanHandshakes needs the final
// addresses.
Verdict _HalSclGetProcessCfg(const HalPort& port, HalSclProcessCfg& config) {
    HAL_TRACE(kTraceBuilders, "Port [%d]", port.index);
    if (!port.Record().bound) {
        return Verdict::NotBound;
    }

    const PortSettings& wanted = port.Wanted();
    config.buffer.address = wanted.buffer.address;
    config.buffer.stride = wanted.buffer.stride;
    config.wdmaType = wanted.wdmaType;
    config.format = wanted.format;
    config.size = wanted.size;
    // Must be taken here, while the stride is still in bytes.
    config.firstPlaneBytes = wanted.buffer.stride[0] * wanted.size.height;
    config.mirror = wanted.mirror;
    config.flip = wanted.flip;
    // The on-chip memory does start at 0.
    if (wanted.inFrame && wanted.buffer.address[0] == 0 && wanted.wdmaType != HalSclWdmaType::Imi) {
        SCL_ERROR("PhyAddr = 0 En:Port[%d] maybe error.", port.index);
    }

    if (config.flip) {
        MoveToLastLine(config);
    }
    if (config.mirror) {
        MoveToEndOfLine(config);
    }
    ConvertStridesToPixels(config);
    // Both sides are in pixels by now: an RGB stride of 2560 bytes has become 640, so a width of
    // 640 needs no pitch.
    config.usePitch = config.buffer.stride[0] != config.size.width;
    return __HalSclCheckProcessRation(port, config, PlanHandshakes(port, config));
}

void _HalSclSetProcessCfg(const HalPort& port, const HalSclProcessCfg& config) {
    HAL_TRACE(kTraceProgramming, "Port [%d] Ctx:0x%p @%llu", port.index, &port.ctx, DrvSclOsGetSystemTimeStamp());
    HalSclHwSetDmaBufConfig(port, config);
    PortRecord& record = port.Record();
    // The record keeps the addresses as programmed, after any move for flip or mirror, and packed
    // strides in pixels.
    record.buffer = config.buffer;
    record.mirror = config.mirror;
    record.flip = config.flip;
}

}  // namespace vemo::vpe
