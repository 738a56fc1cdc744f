#include "vcodec/hal/geometry.h"

#include <algorithm>
#include <bit>

#include "base/math.h"
#include "base/registers.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kTileLines = 64;
constexpr u32 kDeepProfile = 2;  // samples of ten bits

constexpr Bits kTransformed = Bit(0);
constexpr Bits kQuarterTurns{1, 2};
constexpr Bits kMirror{3, 4};

constexpr bool IsLinear(MapType map) {
    return map == MapType::Linear || map == MapType::LinearField;
}

u32 TiledStride(u32 extent) {
    return std::bit_ceil(std::clamp(extent, 512u, 8192u));
}

u32 LinearChromaSize(const FrameLayout& layout) {
    switch (layout.format) {
    case FrameFormat::Yuv420:
        return (layout.stride / 2) * (layout.height / 2);
    case FrameFormat::Yuv422:
        return layout.height * AlignUp(layout.stride / 2, 32);
    default:
        return 0;
    }
}

u32 CompressedChromaSize(const FrameLayout& layout) {
    if (layout.format == FrameFormat::Yuv420 || IsPacked(layout.format)) {
        return layout.height * AlignUp(layout.stride / 2, 16);
    }
    const bool wide = layout.format == FrameFormat::Yuv422 || layout.format == FrameFormat::Yuv444 ||
                      layout.format == FrameFormat::Luma;
    return wide ? AlignUp(layout.height, 4) * (AlignUp(layout.stride / 2, 64) + 32) : 0;
}

u32 TiledChromaSize(const FrameLayout& layout) {
    const bool interleaved = layout.cbcrInterleave == 1;
    const bool halfHeight = layout.format == FrameFormat::Yuv420 || layout.format == FrameFormat::Yuv422;
    if (!halfHeight && layout.format != FrameFormat::Yuv444 && !IsPacked(layout.format)) {
        return 0;
    }
    const bool halfWidth = layout.format == FrameFormat::Yuv420 && !interleaved;
    const u32 stride = TiledStride(halfWidth ? layout.stride / 2 : layout.stride);
    const u32 size = stride * AlignUp(halfHeight ? layout.height / 2 : layout.height, kTileLines);
    return interleaved ? size / 2 : size;
}

struct LineBuffer {
    u32 VpuSecAxiInfo::*enable;
    BusAddr VpuSecAxiInfo::*address;
    u32 bytes;
};

u32 LoopFilterLineBytes(CodecMode mode, u32 width, bool deep) {
    switch (mode) {
    case CodecMode::H265Decoder:
        return (deep ? 11 : 8) * AlignUp(width, 32);
    case CodecMode::H264Decoder:
        return (deep ? 8 : 7) * AlignUp(width, 32);
    default:
        return 0;
    }
}

std::array<LineBuffer, 4> MainLineBuffers(CodecMode mode, u32 width, bool deep) {
    const u32 intraBytes = deep ? AlignDown((10 * AlignUp(width, 16) + 127) / 4, 32) : 2 * AlignUp(width, 16);
    return {{
        {&VpuSecAxiInfo::useSclEnable, &VpuSecAxiInfo::scalerAddress, AlignDown((10 * width + 127) / 2, 64)},
        {&VpuSecAxiInfo::useIpEnable, &VpuSecAxiInfo::intraAddress, intraBytes},
        {&VpuSecAxiInfo::useLfRowEnable, &VpuSecAxiInfo::loopFilterAddress, LoopFilterLineBytes(mode, width, deep)},
        {&VpuSecAxiInfo::useBitEnable, &VpuSecAxiInfo::bitstreamAddress, 4 * AlignUp(width, 64)},
    }};
}

std::array<LineBuffer, 3> EncoderLineBuffers(CodecMode mode, u32 width, bool deep) {
    const bool h264 = mode == CodecMode::H264Encoder;
    const u32 secondBytes = h264 ? (deep ? 8 : 7) * AlignUp(width, 16) : (deep ? 11 : 8) * AlignUp(width, 64);
    const u32 thirdBytes = DivRoundUp(width, 64) * (h264 ? 384 : 288);
    return {{
        {&VpuSecAxiInfo::useFirstEncoderLine, &VpuSecAxiInfo::firstEncoderLineAddress, AlignUp(width, 32)},
        {&VpuSecAxiInfo::useSecondEncoderLine, &VpuSecAxiInfo::secondEncoderLineAddress, secondBytes},
        {&VpuSecAxiInfo::useThirdEncoderLine, &VpuSecAxiInfo::thirdEncoderLineAddress, thirdBytes},
    }};
}

bool Place(VpuSecAxiInfo& info, const LineBuffer& buffer, u32 sramBytes) {
    if (buffer.bytes > sramBytes - info.bufSize) {
        return false;
    }
    info.*buffer.enable = 1;
    info.*buffer.address = info.bufBase + info.bufSize;
    info.bufSize += buffer.bytes;
    return true;
}

bool PlaceRequested(VpuSecAxiInfo& info, std::span<const LineBuffer> buffers, u32 sramBytes) {
    for (const LineBuffer& buffer : buffers) {
        if (info.*buffer.enable != 0 && !Place(info, buffer, sramBytes)) {
            info.bufSize = 0;
            return false;
        }
    }
    return true;
}

}  // namespace

u32 CalcStride(PictureSize size, FrameFormat format, MapType map) {
    if (IsLinear(map)) {
        return AlignUp(size.width, 32) * (IsPacked(format) ? 2 : 1);
    }
    if (map == MapType::Compressed) {
        const bool supported = format == FrameFormat::Yuv420 || format == FrameFormat::Yuv422 || IsPacked(format);
        return supported ? AlignUp(size.width, 16) : kNoStride;
    }
    return TiledStride(std::max(size.width, size.height));
}

u32 CalcLumaSize(const FrameLayout& layout) {
    const bool tiled = !IsLinear(layout.mapType) && layout.mapType != MapType::Compressed;
    return layout.stride * (tiled ? AlignUp(layout.height, kTileLines) : layout.height);
}

u32 CalcChromaSize(const FrameLayout& layout) {
    if (IsLinear(layout.mapType)) {
        return LinearChromaSize(layout);
    }
    return layout.mapType == MapType::Compressed ? CompressedChromaSize(layout) : TiledChromaSize(layout);
}

void UpdateFrameBufferAddr(MapType map, std::span<VpuFrameBuffer> frames, u32 lumaSize, u32 chromaSize, u32 cbOffset) {
    if (frames.empty()) {
        return;
    }
    const u32 fields = map == MapType::LinearField ? 2 : 1;
    const bool interleaved = IsCompressed(map) || frames.front().cbcrInterleave == 1;
    const bool noChroma = !IsCompressed(map) && IsPacked(frames.front().format);

    for (VpuFrameBuffer& frame : frames) {
        if (noChroma) {
            if (frame.bufCb == kNoAddress || frame.bufCr == kNoAddress) {
                frame.bufCb = kNoAddress;
                frame.bufCr = kNoAddress;
            }
            continue;
        }
        if (frame.bufCb == kNoAddress) {
            frame.bufCb = frame.bufY + cbOffset + lumaSize / fields;
        }
        if (frame.bufCr == kNoAddress && !interleaved) {
            frame.bufCr = frame.bufCb + chromaSize / fields;
        }
    }
}

u32 LumaTableBytes(PictureSize size) {
    return AlignUp(size.height, 16) * AlignUp(size.width, 256) / 32;
}

u32 ChromaTableBytes(PictureSize size) {
    return LumaTableBytes({size.width / 2, size.height});
}

u32 EncMotionVectorBytes(Standard standard, PictureSize size) {
    // Either standard comes to a byte for every 32 samples of the picture in whole CTUs.
    const bool known = standard == Standard::H264 || standard == Standard::H265;
    return known ? AlignUp(size.width, 64) * AlignUp(size.height, 64) / 32 : 0;
}

u32 EncSubSampledBytes(Standard standard, PictureSize size) {
    const PictureSize quarter{size.width / 4, size.height / 4};
    return standard == Standard::H264 ? AlignUp(quarter.height, 4) * AlignUp(quarter.width, 32)
                                      : AlignUp(quarter.height, 8) * AlignUp(quarter.width, 16);
}

PictureSize EncHeldSize(PictureSize source, const Orientation& orientation, u32 plainUnit) {
    const u32 unit = orientation.KeepsPicture() ? plainUnit : 32;
    const PictureSize rounded{AlignUp(source.width, unit), AlignUp(source.height, unit)};
    return orientation.SwapsAxes() ? PictureSize{rounded.height, rounded.width} : rounded;
}

u32 RotationCode(const Orientation& orientation) {
    const u32 transform = kQuarterTurns.Put(orientation.ActiveAngle() / 90) | kMirror.Put(orientation.ActiveMirror());
    return transform | kTransformed.Put(transform != 0);
}

void CalcEncCropInfo(CodecMode mode, ConformanceWindow& window, u32 rotationCode, PictureSize size) {
    const u32 unit = mode == CodecMode::H264Encoder ? 16 : 32;
    window.right = static_cast<s32>(AlignUp(size.width, unit) - size.width) + std::max(window.right, 0);
    window.bottom = static_cast<s32>(AlignUp(size.height, unit) - size.height) + std::max(window.bottom, 0);

    // The picture turns anticlockwise, and is mirrored afterwards.
    for (u32 turn = 0; turn < kQuarterTurns.Get(rotationCode); ++turn) {
        window = {.top = window.right, .bottom = window.left, .left = window.top, .right = window.bottom};
    }
    if ((kMirror.Get(rotationCode) & kMirrorVertical) != 0) {
        std::swap(window.top, window.bottom);
    }
    if ((kMirror.Get(rotationCode) & kMirrorHorizontal) != 0) {
        std::swap(window.left, window.right);
    }
}

bool ConfigSecAXI(u32 core, CodecMode mode, VpuSecAxiInfo& info, u32 width, u32 profile, Placement placement) {
    if (info.disabled != 0) {
        return true;
    }
    VpuBuffer sram{};
    if (codec3_get_sram_memory(core, &sram) != 0) {
        return false;
    }
    info.bufBase = sram.phys_addr;
    info.bufSize = 0;

    const bool deep = profile == kDeepProfile;
    const auto mainBuffers = MainLineBuffers(mode, width, deep);
    if (placement == Placement::AsManyAsFit) {
        for (const LineBuffer& buffer : mainBuffers) {
            info.*buffer.enable = 0;
        }
        for (const LineBuffer& buffer : mainBuffers) {
            if (!Place(info, buffer, sram.size)) {
                return true;
            }
        }
    } else if (!PlaceRequested(info, mainBuffers, sram.size)) {
        return false;
    }
    return PlaceRequested(info, EncoderLineBuffers(mode, width, deep), sram.size);
}

}  // namespace vemo::vcodec
