// What the connected sink says of itself in its EDID.
#pragma once

#include <array>
#include <span>

#include "base/registers.h"
#include "hdmitx/hal/ddc.h"
#include "hdmitx/hal/video_modes.h"

namespace vemo::hdmitx {

// Room for the payload of any data block, padded with zeros.
using Payload = std::array<u8, 32>;

// The fields of the HDMI block's features byte.
constexpr u32 kHdmiFeaturesByte = 5;
constexpr Bits kDeepYuv444 = Bit(3);
constexpr Bits kDeepColors{4, 6};  // 10, 12 and 16 bits, as in SinkRecord::u8Dc420
constexpr Bits kSupportsAi = Bit(7);

// Whether three such bits declare a depth, which must be one of the three.
constexpr bool DeclaresDepth(u32 deepColors, HdmitxDepth depth) {
    return (deepColors >> (depth - HDMITX_DEPTH_10) & 1) != 0;
}

// Masks of 3D_Structure values.
constexpr u32 kFramePacking = 1 << 0;
constexpr u32 kTopAndBottom = 1 << 6;
constexpr u32 kSideBySideHalf = 1 << 8;

// The header of a CTA-861 extension block.
struct CtaHeader {
    static constexpr u32 kBytes = 4;

    static constexpr CtaHeader Of(const EdidBlock& block) { return {block[0], block[1], block[2], block[3]}; }

    constexpr bool IsKnown() const {
        constexpr u8 kCtaTag = 2;
        constexpr u8 kNewestRevision = 3;
        return tag == kCtaTag && revision <= kNewestRevision;
    }
    constexpr bool TakesYuv422() const { return Bit(4).Get(features) != 0; }
    constexpr bool TakesYuv444() const { return Bit(5).Get(features) != 0; }

    u8 tag;
    u8 revision;
    u8 timingsOffset;  // where the data blocks end
    u8 features;
};

struct SupportedTiming {
    Vic vic;
    u32 Video3DInfo;  // a mask of 3D_Structure values
};

// A vendor block as it came.
struct VendorBlock {
    std::span<const u8> Bytes() const { return {payload.data(), length}; }

    Payload payload;
    u8 length;
};

struct SinkRecord {
    EdidBlock au8EdidBlock0;
    EdidBlock au8EdidBlock1;
    std::array<u8, 3> au8MfrName;
    std::array<u8, 8> au8DataBlockLen;  // of the last block with each tag

    Payload au8Sad;
    Payload au8Svd;  // of all extensions together, with their "native" bits
    std::array<SupportedTiming, 32> SupVidTiming;
    u32 descriptorCount;
    bool b50HzFamily;
    bool b60HzFamily;

    // From either vendor block.
    bool bHdmiSink;
    u8 u8MaxTmdsClk;  // in 5 MHz

    // From the HDMI block.
    VendorBlock au8Vsdb;
    std::array<u8, 2> au8PhyAddr;
    bool bSupportAI;
    HdmitxDepth enSinkDeepColor;
    bool b3DPresent;
    bool b3DMandatory50;
    bool b3DMandatory60;
    u8 u8Multi3D;
    u8 u8Len3D;
    std::array<u8, 7> au8HdmiVic;
    u8 u8HdmiVicLen;

    // From the HDMI Forum block.
    VendorBlock au8HfVsdb;
    u8 u8HfVsdbVer;
    bool bScdcPresent;
    bool bRrCapable;
    bool bLte340Scramble;
    bool bIndependentView;
    bool bDualView;
    bool b3DOsdDisparity;
    u8 u8Dc420;

    // From the extended blocks.
    Payload au8Y420Vdb;   // descriptors of the formats that the sink takes in 4:2:0 only
    Payload au8Y420Cmdb;  // a bit for each of au8Svd that it takes in 4:2:0 too
    Payload au8Vsvdb;
    Payload au8HdrStatic;
    bool bHdrStatic;
    u8 u8Colorimetry;
    u8 u8Vcdb;
};

// The VIC of a short video descriptor: 129 to 192 are VICs 1 to 64 marked as native.
constexpr Vic DescribedVic(u8 descriptor) {
    constexpr u8 kNativeMark = 128;
    constexpr u8 kLastNativeDescriptor = 192;
    if (descriptor > kNativeMark && descriptor <= kLastNativeDescriptor) {
        return static_cast<Vic>(descriptor - kNativeMark);
    }
    return descriptor;
}

bool TakesOnlyAs420(const SinkRecord& sink, Vic vic);
bool DescriptorAllows420(const SinkRecord& sink, size_t index);

constexpr u32 ColorBit(HdmitxColor color) {
    return 1u << color;
}

// ORs ColorBit values into `colors`, except that a 4:2:0-only format replaces them.
void KDrv_HDMITx_GetColorFormatFromEDID(const SinkRecord& sink, HdmitxDrvTiming timing, u32& colors);
u32 KDrv_HDMITx_GetRx3DStructureFromEDID(const SinkRecord& sink, HdmitxDrvTiming timing);
HdmitxRange KDrv_HDMITx_CheckEDIDQuantizationRange(const SinkRecord& sink, HdmitxDrvTiming timing, bool ycc);

}  // namespace vemo::hdmitx
