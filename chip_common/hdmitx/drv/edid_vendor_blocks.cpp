// The vendor-specific data blocks of HDMI and of the HDMI Forum. Either may end after any of its optional fields.
#include <algorithm>

#include "base/byte_reader.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/edid.h"

namespace vemo::hdmitx {
namespace {

constexpr u8 kForumIdentifier[] = {0xD8, 0x5D, 0xC4};

constexpr Bits kLowNibble{0, 3};
constexpr Bits kHighNibble{4, 7};

// The HDMI block: which optional fields follow,
constexpr Bits kHasVideoFields = Bit(5);
constexpr Bits kHasInterlacedLatency = Bit(6);
constexpr Bits kHasLatency = Bit(7);
constexpr size_t kLatencyBytes = 2;

// and the two bytes that open its video fields.
constexpr size_t kVideoHeaderBytes = 2;
constexpr Bits kMulti3D{5, 6};
constexpr Bits kHas3D = Bit(7);
constexpr Bits kLength3D{0, 4};
constexpr Bits kHdmiVicCount{5, 7};
// The count has three bits, so at most 7 codes are copied; ParseHdmiVics relies on this and does
// not test the size of the array.
static_assert(kHdmiVicCount.Get(0xFF) <= sizeof SinkRecord::au8HdmiVic);

enum Multi3D : u8 { kSameForAll = 1, kSameForMasked = 2 };
constexpr u32 kDescriptorsWith3D = 16;
// Stands in for the mask when the block sends none, so that each descriptor gets the common
// structures.
constexpr u16 kEveryDescriptor = 0xFFFF;
constexpr u32 kLastPlainStructure = 6;
constexpr u32 kFirstStructureWithDetail = 8;  // side by side, half

// The comparison also moves the reader past the identifier, so the caller goes on with the field
// behind it.
bool ReadIdentifier(ByteReader& fields, std::span<const u8> identifier) {
    return std::ranges::equal(fields.Bytes(identifier.size()), identifier);
}

// Both vendor blocks declare a clock. Taking the larger makes their order irrelevant, and a block
// that declares 0 cannot lower what the other gave.
void RaiseMaxTmdsClock(SinkRecord& sink, u8 declared) {
    sink.u8MaxTmdsClk = std::max(sink.u8MaxTmdsClk, declared);
}

HdmitxDepth _KDrv_HDMITx_ParseDeepColorInfo(u8 features) {
    const u32 deepColors = kDeepColors.Get(features);
    // Tested from the deepest down, so the first match is the best the sink offers; 8 bits is left
    // when none is declared.
    if (DeclaresDepth(deepColors, HDMITX_DEPTH_16)) {
        CamOsPrintf("%s::Support Color Depth 48-bit\r\n", __func__);
        return HDMITX_DEPTH_16;
    }
    if (DeclaresDepth(deepColors, HDMITX_DEPTH_12)) {
        CamOsPrintf("%s::Support Color Depth 36-bit\r\n", __func__);
        return HDMITX_DEPTH_12;
    }
    if (DeclaresDepth(deepColors, HDMITX_DEPTH_10)) {
        CamOsPrintf("%s::Support Color Depth 30-bit\r\n", __func__);
        return HDMITX_DEPTH_10;
    }
    return HDMITX_DEPTH_8;
}

// The interlaced pair comes only together with the progressive one.
constexpr size_t LatencyBytes(u8 presence) {
    // A presence byte of 0x80 gives 2 bytes, 0xC0 gives 4, and 0x40 gives 0, since the interlaced
    // bit means nothing alone.
    if (kHasLatency.Get(presence) == 0) {
        return 0;
    }
    return kHasInterlacedLatency.Get(presence) != 0 ? 2 * kLatencyBytes : kLatencyBytes;
}

void ParseHdmiVics(SinkRecord& sink, ByteReader& fields, Caller caller) {
    // A list that claims more bytes than are left is ignored whole, not cut short.
    if (sink.u8HdmiVicLen == 0 || sink.u8HdmiVicLen > fields.Remaining()) {
        return;
    }
    const std::span<const u8> vics = fields.Bytes(sink.u8HdmiVicLen);
    std::ranges::copy(vics, sink.au8HdmiVic.begin());
    HDMITX_LOG("%s::HDMI VIC list\r\n", caller.function);
    for (const u8 vic : vics) {
        HDMITX_LOG("0x%02X ", vic);
    }
}

// The structures that several descriptors share.
void ParseCommon3D(SinkRecord& sink, ByteReader& fields) {
    const u16 structures = fields.Be16();
    const u16 descriptors = sink.u8Multi3D == kSameForMasked ? fields.Be16() : kEveryDescriptor;
    // Tested before anything is written, so a truncated mask or structure field leaves the records
    // as they were.
    if (!fields.Ok()) {
        return;
    }
    for (u32 index = 0; index < std::min(sink.descriptorCount, kDescriptorsWith3D); ++index) {
        u32& info = sink.SupVidTiming[index].Video3DInfo;
        // Bit n of the mask belongs to descriptor n: a mask of 0x0005 gives the structures to
        // descriptors 0 and 2 and sets the others in the loop to 0.
        info = Bit(index).Get(descriptors) != 0 ? structures : 0;
        HDMITX_LOG("SupVidTiming[%02d].Video3DInfo = 0x%02X\r\n", index, info);
    }
}

void ParseSingle3D(SinkRecord& sink, ByteReader entries) {
    while (!entries.AtEnd()) {
        const u8 entry = entries.U8();
        // The high nibble is the descriptor's position and the low one the structure. An entry of
        // 0x28 sets bit 8 for descriptor 2, and then has a detail byte to skip.
        const u32 structure = kLowNibble.Get(entry);
        if (structure <= kLastPlainStructure || structure == kFirstStructureWithDetail) {
            sink.SupVidTiming[kHighNibble.Get(entry)].Video3DInfo |= 1u << structure;
        }
        // The detail byte is skipped even for structures that are not recorded, or it would be
        // read as the next entry.
        if (structure >= kFirstStructureWithDetail) {
            entries.Skip(1);
        }
    }
}

void Parse3D(SinkRecord& sink, ByteReader fields) {
    constexpr size_t kFewestBytes = 2;
    HDMITX_LOG("3D_MultiPresent = 0x%02X\r\n", sink.u8Multi3D);
    if (fields.Size() < kFewestBytes) {
        return;
    }
    // The common structures come first in the block, and they also have to be stored first:
    // ParseCommon3D overwrites the records, while ParseSingle3D adds bits to them.
    if (sink.u8Multi3D == kSameForAll || sink.u8Multi3D == kSameForMasked) {
        ParseCommon3D(sink, fields);
    }
    // The declared length covers the common fields too, so what they used is taken off. With a
    // length of 7 and 4 bytes used for structures and mask, 3 are left for single entries. Fewer
    // than 2 left over are ignored, and the payload's real end limits the rest.
    if (sink.u8Len3D >= fields.Position() + kFewestBytes) {
        ParseSingle3D(sink, fields.Take(std::min(sink.u8Len3D - fields.Position(), fields.Remaining())));
    }
}

void ParseVideoFields(SinkRecord& sink, ByteReader& fields, Caller caller = {}) {
    const u8 features = fields.U8();
    const u8 lengths = fields.U8();
    // With neither 3D nor HDMI VICs announced, the record is left alone.
    if (kHas3D.Get(features) == 0 && kHdmiVicCount.Get(lengths) == 0) {
        return;
    }
    sink.b3DPresent = kHas3D.Get(features) != 0;
    if (sink.b3DPresent) {
        // The family flags hold what the video blocks parsed before this one have found.
        sink.b3DMandatory60 = sink.b60HzFamily;
        sink.b3DMandatory50 = sink.b50HzFamily;
    }
    sink.u8Multi3D = kMulti3D.Get(features);
    sink.u8Len3D = kLength3D.Get(lengths);
    sink.u8HdmiVicLen = kHdmiVicCount.Get(lengths);
    HDMITX_LOG("%s::3dmulti_present=%x, 3DLen=%d, VicLen=%d !\n", caller.function, sink.u8Multi3D, sink.u8Len3D,
               sink.u8HdmiVicLen);

    // The VIC list lies ahead of the 3D fields, so it must be consumed first. The remainder gets a
    // reader of its own, whose position then counts 3D bytes alone, as Parse3D needs.
    ParseHdmiVics(sink, fields, caller);
    Parse3D(sink, fields.Take(fields.Remaining()));
}

void PrintForumBlock(const SinkRecord& sink) {
    CamOsPrintf("[HF-VSDB] Version = %d\r\n", sink.u8HfVsdbVer);
    CamOsPrintf("[HF-VSDB] Max_TMDS_Character_Rate = %d Mhz\r\n", sink.u8MaxTmdsClk);
    CamOsPrintf("[HF-VSDB] SCDC_Present = %d\r\n", sink.bScdcPresent);
    CamOsPrintf("[HF-VSDB] RR_Capable = %d\r\n", sink.bRrCapable);
    CamOsPrintf("[HF-VSDB] LTF_340Mcsc_Scramble = %d\r\n", sink.bLte340Scramble);
    CamOsPrintf("[HF-VSDB] Independent_View = %d\r\n", sink.bIndependentView);
    CamOsPrintf("[HF-VSDB] Dual_View = %d\r\n", sink.bDualView);
    CamOsPrintf("[HF-VSDB] 3D_OSD_Disparity = %d\r\n", sink.b3DOsdDisparity);
    CamOsPrintf("[HF-VSDB] DC_420_Info = %d\r\n", sink.u8Dc420);
}

}  // namespace

bool _KDrv_HDMITx_ParseHdmiVSDB(SinkRecord& sink, std::span<const u8> payload) {
    ByteReader fields(payload);
    if (!ReadIdentifier(fields, HDMITX_IEEEHdmiIdTbl)) {
        return false;
    }
    // Braces fix the order of the two reads from left to right, which function arguments would
    // not. The bytes 0x12 0x00 are logged as [1, 2, 0, 0].
    sink.au8PhyAddr = {fields.U8(), fields.U8()};
    const auto [first, second] = sink.au8PhyAddr;
    HDMITX_LOG("Physcal Address = [%d, %d, %d, %d]\r\n", kHighNibble.Get(first), kLowNibble.Get(first),
               kHighNibble.Get(second), kLowNibble.Get(second));
    // A block may stop after the address; the capabilities then keep the values they had.
    if (fields.AtEnd()) {
        return true;
    }

    const u8 features = fields.U8();
    sink.bSupportAI = kSupportsAi.Get(features) != 0;
    HDMITX_LOG("%s::Support AI = %d !\n", __func__, sink.bSupportAI);
    sink.enSinkDeepColor = _KDrv_HDMITx_ParseDeepColorInfo(features);
    RaiseMaxTmdsClock(sink, fields.U8());

    const u8 presence = fields.U8();
    // The latencies are not used, but they have to be stepped over to reach the video fields.
    fields.Skip(LatencyBytes(presence));
    if (kHasVideoFields.Get(presence) != 0 && fields.Remaining() >= kVideoHeaderBytes) {
        ParseVideoFields(sink, fields);
    }
    return true;
}

bool _KDrv_HDMITx_ParseHFVSDB(SinkRecord& sink, std::span<const u8> payload) {
    constexpr Bits kDeep420{0, 2};
    ByteReader fields(payload);
    if (!ReadIdentifier(fields, kForumIdentifier)) {
        return false;
    }
    CamOsPrintf("%s::IEEE HDMI Identifier PASS!\n", __func__);
    sink.u8HfVsdbVer = fields.U8();
    RaiseMaxTmdsClock(sink, fields.U8());

    const u8 features = fields.U8();
    sink.bScdcPresent = Bit(7).Get(features) != 0;
    sink.bRrCapable = Bit(6).Get(features) != 0;
    sink.bLte340Scramble = Bit(3).Get(features) != 0;
    sink.bIndependentView = Bit(2).Get(features) != 0;
    sink.bDualView = Bit(1).Get(features) != 0;
    sink.b3DOsdDisparity = Bit(0).Get(features) != 0;
    // Kept as the raw three-bit mask, not reduced to one depth as the HDMI block's deep colours
    // are.
    sink.u8Dc420 = kDeep420.Get(fields.U8());
    PrintForumBlock(sink);
    return true;
}

}  // namespace vemo::hdmitx
