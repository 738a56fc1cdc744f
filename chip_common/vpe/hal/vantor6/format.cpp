// The pixel format that a port writes or reads, and the kind of its DMA.
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/dma_levels.h"
#include "vpe/hal/vantor6/handshake_locks.h"
#include "vpe/hal/vantor6/input_paths.h"
#include "vpe/hal/vantor6/limits.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

using Format = HalSclPixelFormat;

constexpr u32 kHandshakeByLines = 4;
constexpr u32 kUpsampleChroma = 2;

constexpr bool HasOnePlane(Format format) {
    return IsPackedYuv(format) || IsRgb(format);
}

constexpr Setting ColourBytes(u32 red, u32 green, u32 blue) {
    return dma::kRedByte(red) | dma::kGreenByte(green) | dma::kBlueByte(blue);
}

// Gives the position of each colour in a pixel's four bytes: Argb has red in byte 1, green in 2
// and blue in 3, which leaves byte 0 for alpha. Formats that are not RGB get zeros.
constexpr Setting ColourBytesOf(Format format) {
    switch (format) {
    case Format::Argb:
        return ColourBytes(1, 2, 3);
    case Format::Abgr:
        return ColourBytes(3, 2, 1);
    case Format::Rgba:
        return ColourBytes(0, 1, 2);
    case Format::Bgra:
        return ColourBytes(2, 1, 0);
    default:
        return ColourBytes(0, 0, 0);
    }
}

// What reading and writing have in common.
void SetLayout(const ShadowBank& bank, Format format, DmaLevels levels) {
    // When writing, a packed or RGB format gets level 126 and the others 48; the burst limit is
    // then twice that, 252 or 96.
    SetDmaLevel(bank, HasOnePlane(format) ? levels.packed : levels.planar);
    // Every layout flag is written for every format, so none is left over from the format before.
    // Yv12 is handled as semi-planar 4:2:2 throughout.
    bank.Set(dma::kPacked422(IsPackedYuv(format)) | dma::kSemiPlanar422(format == Format::Yv12) |
             dma::kPlanar422(format == Format::Planar422));
    bank.Set(dma::kRgb(IsRgb(format)) | ColourBytesOf(format));
}

void SetOutputFormat(const HalPort& port, Format format) {
    // Only this port has the tiled switch, and it must be cleared again when the port goes back to
    // another format.
    if (port.index == kTilePort) {
        Shadowed(port.ctx, CropBank(kTilePort)).Set(crop::kTiledOutput, format == Format::Tile420);
    }
    const ShadowBank outputs = Shadowed(port.ctx, kOutputBank);
    // The bypass would skip the conversion that RGB needs, so it goes off before the conversion is
    // switched on. For YUV it is left as it is.
    if (IsRgb(format)) {
        outputs.Set(output::RgbBypass(port.index), false);
    }
    outputs.Set(output::ToRgb(port.index), IsRgb(format));

    using namespace write_dma;
    const ShadowBank bank = Shadowed(port.ctx, WriteDmaBank(port.index));
    SetLayout(bank, format, kWriteLevels);
    bank.Set(kSwapChroma(HasCrFirst(format)) | kChromaFirst(HasChromaFirst(format)) | kInterleave(true));
    bank.Set(kHalfHeightChroma(Is420(format)) | kPlanar420(format == Format::Planar420));
    // RGB is both one plane and four bytes per pixel; packed YUV is one plane only.
    bank.Set(All(kOnePlane, HasOnePlane(format)) | kFourBytePixels(IsRgb(format)));
    bank.Set(kAlpha, 0);
}

// Settings by shadow go with the context's other registers, while those for low latency are
// written to the banks directly.
void SetOutputKind(const HalPort& port, const HalSclDmaCfg& config) {
    const bool feedsJpe = IsJpegHandshake(config.wdmaType);
    const bool feedsVenc = FeedsVenc(config.wdmaType);
    const Bank bank = WriteDmaBank(port.index);
    // The 0 matters as well: it takes a port out of the handshake mode when it no longer feeds an
    // encoder.
    Shadowed(port.ctx, bank).Set(dma::kHandshakeMode, feedsJpe || feedsVenc ? kHandshakeByLines : 0);
    if (config.wdmaType == HalSclWdmaType::LowLatency) {
        kControlBank.Set(control::kLowLatencyPorts, 1u << port.index);
        bank.Set(write_dma::kMatchLine, config.matchLine);
    }
    // Both lock calls are made for every kind of DMA, with false where the port does not feed that
    // encoder, so a change of kind is passed on too.
    HalSclHwSetJpeLock(port.index, feedsJpe);
    HalSclHwSetVencLock(port.index, feedsVenc);
}

// Sets up the read DMA of the current input. RGB is turned into YUV on the way in, with the input
// matrix that WriteColourMatrices has written, so the ports behind it work on YUV.
void SetReadFormat(SclHalCtx& ctx, Format format) {
    using namespace read_dma;
    const ShadowBank bank = Shadowed(ctx, ReadDmaBank(ctx.vemo.input));
    const bool rgb = IsRgb(format);
    bank.Set(kToYuv, rgb);
    bank.Set(kLimitedRange, false);
    bank.Set(kAddCbOffset(rgb) | kAddCrOffset(rgb));

    SetLayout(bank, format, kReadLevels);
    bank.Set(All(kOnePlane, HasOnePlane(format)) | kChromaFirst(HasChromaFirst(format)));
    bank.Set(kHalfHeightChroma(Is420(format)) | kPlanar420(format == Format::Planar420));
    // RGB has no subsampled chroma, so nothing is upsampled for it.
    bank.Set(kChromaUpsampling, rgb ? 0 : kUpsampleChroma);
    bank.Set(dma::kHandshakeMode, 0);

    // The read DMA cannot swap Cb and Cr; each port does so for itself.
    for (u32 port = 0; port < kOutputPorts; ++port) {
        // Ports outside the mask do not belong to this instance's input, so their chroma setting
        // is left alone.
        if (HasBit(ctx.vemo.portMask, port)) {
            Shadowed(ctx, HvspBank(port)).Set(hvsp::kSwapInputChroma, HasCrFirst(format));
        }
    }
}

constexpr rotation::Format RotationFormatOf(Format format) {
    switch (format) {
    case Format::Yuyv:
    case Format::Uyvy:
        return rotation::Format::Packed422;
    case Format::Nv12:
        return rotation::Format::SemiPlanar420;
    case Format::Yv12:
        return rotation::Format::SemiPlanar422;
    case Format::Planar422:
        return rotation::Format::Planar422;
    case Format::Planar420:
        return rotation::Format::Planar420;
    case Format::RotationOnly:
        return rotation::Format::TwoBytes;
    // Takes in the RGB formats, which have four bytes per pixel.
    default:
        return rotation::Format::FourBytes;
    }
}

// An output port sets up its write DMA, and the input port sets up whatever feeds the scaler. Any
// other port index changes nothing.
void HalSclHwSetDmaConfig(const HalPort& port, const HalSclDmaCfg& config) {
    const Format format = config.format;
    if (port.IsOutput()) {
        SetOutputFormat(port, format);
        SetOutputKind(port, config);
    } else if (port.index == kInputPort) {
        // An input with neither a read DMA nor the rotation has no format to program; only the JPD
        // lock is passed on.
        if (HasReadDma(port.Input())) {
            SetReadFormat(port.ctx, format);
        } else if (port.Input() == HalSclInputMode::Rot) {
            Shadowed(port.ctx, kRotationBank)
                .Set(rotation::kFormat(RotationFormatOf(format)) | rotation::kChromaFirst(format == Format::Uyvy));
        }
        HalSclHwSetJpdLock(port.Input(), IsJpegHandshake(config.wdmaType));
    }
}

// Tiled output exists on one port only. For a rotation input, formats with Cr first are refused,
// since its set-up here has no setting that swaps the two.
bool Supports(const HalPort& port, Format format) {
    if (format == Format::Tile420) {
        return port.index == kTilePort;
    }
    return port.Input() != HalSclInputMode::Rot || !HasCrFirst(format);
}

Verdict __HalSclCheckDmaRation(const HalPort& port) {
    const PortSettings& wanted = port.Wanted();
    if (wanted.compression != HalSclCompressMode::None) {
        SCL_ERROR("Port [%d] Compress [%s] Not Support", port.index, NameOf(wanted.compression));
        return Verdict::NotSupported;
    }
    if (!Supports(port, wanted.format)) {
        SCL_ERROR("Port [%d] Format [%s] Not Support", port.index, NameOf(wanted.format));
        return Verdict::NotSupported;
    }
    return Verdict::Done;
}

}  // namespace

// Turns the wanted settings into the config for _HalSclSetDmaCfg. The config is filled and traced
// before the check, so it holds values even when the result is NotSupported; go by the verdict.
Verdict _HalSclGetDmaCfg(const HalPort& port, HalSclDmaCfg& config) {
    HAL_TRACE(kTraceBuilders, "Port [%d]", port.index);
    if (!port.Record().bound) {
        return Verdict::NotBound;
    }
    const PortSettings& wanted = port.Wanted();
    config = {wanted.format, wanted.wdmaType, wanted.matchLine};
    HAL_TRACE(kTraceRecords, "Port [%d] En [%d] Compress [%s] Fmt [%s] WdmaType [%s] MatchV [%d]", port.index,
              port.Record().bound, NameOf(wanted.compression), NameOf(config.format), NameOf(config.wdmaType),
              config.matchLine);
    return __HalSclCheckDmaRation(port);
}

void _HalSclSetDmaCfg(const HalPort& port, const HalSclDmaCfg& config) {
    HAL_TRACE(kTraceProgramming, "Port [%d] Ctx:0x%p @%llu", port.index, &port.ctx, DrvSclOsGetSystemTimeStamp());
    HalSclHwSetDmaConfig(port, config);
    // The record is what the flip works from: it compares this format with that of the port's last
    // frame to find planar DMAs that need a restart.
    port.Record().format = config.format;
    port.Record().wdmaType = config.wdmaType;
}

}  // namespace vemo::vpe
