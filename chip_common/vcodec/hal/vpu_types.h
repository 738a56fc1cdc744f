// The records that the encoder and decoder sides of the VPU host library share.
#pragma once

#include <vemo/types.h>

#include <array>

namespace vemo::vcodec {

constexpr u32 kCore = 0;  // the chip has one
constexpr u32 kMaxInstances = 32;
constexpr u32 kProductId = 6;
constexpr u32 kPageBytes = 4096;

// A failed allocation, or a plane address that is still to be derived.
constexpr BusAddr kNoAddress{0xFFFFFFFF};

// A standard's code is also its bit in the masks of VpuCoreAttr. This core does not offer the third.
enum class Standard : u32 { H264 = 0, H265 = 12, Third = 15 };

enum class CodecMode : s32 {
    None = -1,
    H265Decoder = 0,
    H265Encoder = 1,
    H264Decoder = 2,
    H264Encoder = 3,
    ThirdEncoder = 33,
};

// How a picture lies in a frame buffer. Every value not named here is a tiled layout.
enum class MapType : u32 {
    Linear = 0,
    LinearField = 9,  // linear, with planes of half the size
    Compressed = 17,
    CompressedScaled = 18,
    CompressedLossy = 19,
    CompressedLossyDeep = 20,
};

constexpr bool IsCompressed(MapType map) {
    return map >= MapType::Compressed;
}

enum class FrameFormat : u32 {
    Yuv420 = 0,
    Yuv422 = 1,
    Yuv444 = 3,
    Luma = 4,
    Yuv420Deep = 6,  // more than 8 bits a sample
    Yuyv = 13,
    Yvyu = 18,
    Uyvy = 23,
    Vyuy = 28,
};

constexpr bool IsPacked(FrameFormat format) {
    return format == FrameFormat::Yuyv || format == FrameFormat::Yvyu || format == FrameFormat::Uyvy ||
           format == FrameFormat::Vyuy;
}

constexpr u32 kEndianNoSwap = 16;

struct VpuBuffer {
    u32 size;
    BusAddr phys_addr;
    u8* virt_addr;  // null when not mapped

    constexpr VpuBuffer Slice(u32 offset, u32 bytes) const {
        return {bytes, phys_addr + offset, virt_addr != nullptr ? virt_addr + offset : nullptr};
    }
};
VEMO_ASSERT_SIZE32(VpuBuffer, 12);

struct VpuFrameBuffer {
    BusAddr bufY;
    BusAddr bufCb;
    BusAddr bufCr;
    std::array<BusAddr, 3> bottomField;
    u32 cbcrInterleave;
    u32 nv21;
    u32 endian;
    u32 index;
    MapType mapType;
    u32 stride;
    u32 width;
    u32 height;
    u32 size;
    u32 lumaBitDepth;
    u32 chromaBitDepth;
    FrameFormat format;
    u32 burst;
    u32 sequenceNumber;
    u32 updateFbInfo;  // 1: the library is to fill in the rest of this record
};
VEMO_ASSERT_SIZE(VpuFrameBuffer, 84);

// What a set of frame buffers has in common.
struct FrameLayout {
    MapType mapType;
    FrameFormat format;
    u32 cbcrInterleave;
    u32 nv21;
    u32 stride;
    u32 height;
    u32 endian;
};

// What a core can do, read from the firmware after every boot.
struct VpuCoreAttr {
    u32 productId;
    u32 reserved1;
    std::array<char, 8> productName;
    u32 productVersion;
    u32 firmwareRevision;
    u32 customerCode;
    u32 decoderStandards;
    u32 encoderStandards;
    u32 maxBitDepth;
    u32 supportsCompression;
    u32 supportsLinearOutput;
    u32 supportsTiledToLinear;
    u32 reserved2;
    u32 supportsTiledMaps;
    u32 reserved3;
    u32 supportsWideBus;
    u32 supportsSkipModes;
    u32 bitstreamModes;
    u32 supportsScaler;
    u32 supportsDualBuffers;
    u32 supportsCommandQueue;
    u32 secondBusKind;
    u32 fineCycleUnit;
    u32 supportsCompressedSource;
    u32 encodesH264TenBits;
    u32 encodesH265TenBits;
    u32 endianCodes;
    u32 frameCacheKind;
    u32 bitstreamMargin;
    u32 stdDef0;
    u32 stdDef1;
    u32 confFeature;
    u32 configDate;
    u32 configRevision;
    u32 configType;
    u32 twoBusRequestPairs;
};
VEMO_ASSERT_SIZE(VpuCoreAttr, 37 * 4);
VEMO_ASSERT_OFFSET(VpuCoreAttr, bitstreamModes, 18 * 4);
VEMO_ASSERT_OFFSET(VpuCoreAttr, endianCodes, 27 * 4);

constexpr bool Offers(u32 mask, u32 code) {
    return code < 32 && ((mask >> code) & 1) != 0;
}

constexpr bool Offers(u32 mask, Standard standard) {
    return Offers(mask, static_cast<u32>(standard));
}

// Which line buffers of an instance lie in on-chip memory (the "secondary AXI" bus), and where.
struct VpuSecAxiInfo {
    u32 useIpEnable;
    u32 useSclEnable;
    u32 useLfRowEnable;
    u32 useBitEnable;
    BusAddr intraAddress;
    BusAddr loopFilterAddress;
    BusAddr bitstreamAddress;
    BusAddr scalerAddress;
    u32 reserved;
    u32 useFirstEncoderLine;
    u32 useThirdEncoderLine;
    u32 useSecondEncoderLine;
    BusAddr firstEncoderLineAddress;
    BusAddr thirdEncoderLineAddress;
    BusAddr secondEncoderLineAddress;
    u32 bufSize;
    BusAddr bufBase;
    u32 disabled;
};

// The argument of give command 14. A decoder reads the first four, an encoder the last two.
struct SecAxiUse {
    u32 useSclEnable;
    u32 useBitEnable;
    u32 useIpEnable;
    u32 useLfRowEnable;
    u32 useFirstEncoderLine;
    u32 useSecondEncoderLine;
    u32 useThirdEncoderLine;
};

// The on-chip memory that the caller lends to the next picture, kept as given. No command carries it to the firmware,
// which works in the device's on-chip memory: an encoder instance is given it when it is created, and a decoder's
// secondary bus is laid out in it when its frame buffers are registered.
struct PictureSram {
    bool perPicture;
    BusAddr address;
    u32 size;
};

// A buffer in ordinary memory where the firmware writes a picture's report data.
struct ReportBuffer {
    bool enable;
    BusAddr address;
    u32 size;
};

struct QueueStatus {
    u32 instanceCommands;  // accepted for this instance and not yet collected
    u32 reports;           // results waiting, of all instances
};

// The firmware's time stamps of one picture, in cycle units. A decoder parses and then decodes, an encoder encodes
// and then packages.
struct CycleStamps {
    u32 command;
    u32 seekStart;
    u32 seekEnd;
    u32 firstStageStart;
    u32 firstStageEnd;
    u32 secondStageStart;
    u32 secondStageEnd;
};

struct PictureCycles {
    CycleStamps stamps;
    u32 picture;  // this and the rest in cycles
    u32 seek;
    u32 firstStage;
    u32 secondStage;
};

// What an instance needs to turn stamps into cycles.
struct CycleClock {
    u32 multiplier;
    u32 lastStamp;
    bool started;
};

using BandwidthReport = std::array<u32, 12>;  // bytes

// Options that the give commands keep for their callers, and that this core's firmware is not sent.
struct HostOptions {
    std::array<u32, 6> options;
    std::array<u32, 4> pictureParameters;
    std::array<u8, 612> report;
};

constexpr u32 kMirrorVertical = 1;
constexpr u32 kMirrorHorizontal = 2;
constexpr u32 kMirrorBoth = kMirrorVertical | kMirrorHorizontal;

struct Orientation {
    bool rotate;
    bool mirror;
    u32 angle;  // degrees
    u32 mirrorDirection;

    constexpr u32 ActiveAngle() const { return rotate ? angle : 0; }
    constexpr u32 ActiveMirror() const { return mirror ? mirrorDirection : 0; }
    constexpr bool SwapsAxes() const { return ActiveAngle() == 90 || ActiveAngle() == 270; }

    // Half a turn and both mirrors cancel out.
    constexpr bool KeepsPicture() const {
        return (ActiveAngle() == 0 && ActiveMirror() == 0) || (ActiveAngle() == 180 && ActiveMirror() == kMirrorBoth);
    }
};

struct PictureSize {
    u32 width;
    u32 height;

    friend constexpr bool operator==(const PictureSize&, const PictureSize&) = default;
};

union CodecInfoBlock;

// One slot of the instance pool: the handle of every per-instance operation.
struct VpuCodecInstance {
    u32 inUse;
    u32 instIndex;  // also the firmware's number for the instance
    u32 coreIdx;
    CodecMode codecMode;
    s32 codecModeAux;
    u32 productId;
    u32 loggingEnable;
    u32 isDecoder;
    CodecInfoBlock* CodecInfo;
};

}  // namespace vemo::vcodec
