// The data blocks of a CTA-861 extension.
#include <algorithm>

#include "base/byte_reader.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/edid.h"

namespace vemo::hdmitx {
namespace {

using Bytes = std::span<const u8>;

// A data block's header byte. No payload can be too long for a Payload.
constexpr Bits kBlockLength{0, 4};
// A header of 0x67 splits into tag 3 and a length of 7.
constexpr Bits kBlockTag{5, 7};
// Keep copies without a bounds test of its own and relies on this: five bits of length give at
// most 31 bytes.
static_assert(kBlockLength.Mask() <= sizeof(Payload));

// The messages are in the name of the parser as a whole.
constexpr const char* kParser = "_KDrv_HDMITx_ParseCEAExtEdid";

// Bytes of the copy beyond the payload keep their old values. The overload below records the
// length too, so that a reader can tell where the payload ends.
void Keep(Bytes payload, Payload& copy) {
    std::ranges::copy(payload, copy.begin());
}

void Keep(Bytes payload, VendorBlock& copy) {
    Keep(payload, copy.payload);
    copy.length = static_cast<u8>(payload.size());
}

// Descriptors 0 and 128 are reserved: VIC 0 is no format, so it is in neither family.
constexpr bool Is60HzFormat(Vic vic) {
    return (vic != kNoVic && vic <= 16) || vic == 35 || vic == 36;
}

// VICs 32 to 34 and those from 40 on are in neither family, and leave both flags as they were.
constexpr bool Is50HzFormat(Vic vic) {
    return (vic >= 17 && vic <= 31) || (vic >= 37 && vic <= 39);
}

void ParseVideoBlock(SinkRecord& sink, Bytes descriptors) {
    for (const u8 descriptor : descriptors) {
        const Vic vic = DescribedVic(descriptor);
        // Descriptors from several video blocks are appended in order, because the 3D fields of
        // the HDMI vendor block refer to them by position. Once the table is full, a descriptor is
        // no longer stored but still counts towards the families below.
        if (sink.descriptorCount < sink.au8Svd.size()) {
            sink.au8Svd[sink.descriptorCount] = descriptor;
            sink.SupVidTiming[sink.descriptorCount++].vic = vic;
        }
        sink.b60HzFamily |= Is60HzFormat(vic);
        sink.b50HzFamily |= Is50HzFormat(vic);
    }
    HDMITX_LOG("%s::Short Video Block: %zu\r\n", kParser, descriptors.size());
}

// Takes the best format that both ends allow, for RGB or YUV444 input only. One case changes
// nothing: with RGB input and a sink that takes YUV422 but not YUV444, the colour stays at the RGB
// that KDrv_HDMITx_EdidChecking chose before parsing.
void ChooseOutputColor(HdmitxDrvState& tx, CtaHeader header) {
    if (tx.enInColor != HDMITX_COLOR_RGB && tx.enInColor != HDMITX_COLOR_YUV444) {
        return;
    }
    if (header.TakesYuv444()) {
        tx.enOutColor = HDMITX_COLOR_YUV444;
        HDMITX_LOG("%s::Output YUV444!!\n", kParser);
    } else if (!header.TakesYuv422()) {
        tx.enOutColor = HDMITX_COLOR_RGB;
        HDMITX_LOG("%s::Not Support YCbCr!!\n", kParser);
    } else if (tx.enInColor == HDMITX_COLOR_YUV444) {
        tx.enOutColor = HDMITX_COLOR_YUV422;
        HDMITX_LOG("%s::Output YUV422!!\n", kParser);
    }
}

void ParseVendorBlock(HdmitxDrvState& tx, CtaHeader header, Bytes payload) {
    SinkRecord& sink = tx.sink;
    HDMITX_LOG("%s::VSDB\r\n", kParser);
    // Each parser turns down a foreign identifier before it writes to the record, so they can be
    // tried in turn. Only the HDMI block switches the output mode and picks a colour; the Forum
    // block just adds to what is known of the sink.
    if (_KDrv_HDMITx_ParseHdmiVSDB(sink, payload)) {
        Keep(payload, sink.au8Vsdb);
        sink.bHdmiSink = true;
        tx.enOutputMode |= HDMITX_MODE_HDMI;
        ChooseOutputColor(tx, header);
    } else if (_KDrv_HDMITx_ParseHFVSDB(sink, payload)) {
        Keep(payload, sink.au8HfVsdb);
        sink.bHdmiSink = true;
        HDMITX_LOG("HF-VSDB Presented!!\n");
    } else {
        HDMITX_LOG("HF-VSDB Parsing Failed!!\n");
    }
}

bool ParseExtendedBlock(SinkRecord& sink, Bytes payload) {
    constexpr size_t kVideoCapabilityBytes = 1;
    constexpr size_t kColorimetryBytes = 2;
    const u8 extendedTag = payload.front();
    const Bytes body = payload.subspan(1);
    HDMITX_LOG("%s::Extend Tag Code = 0x%02X, block Len = 0x%zX\r\n", kParser, extendedTag, payload.size());

    switch (extendedTag) {
    case HDMITX_EXT_TAG_VIDEO_CAPABILITY:
        // The length test also guards front(), as a payload with nothing but the extended tag has
        // an empty body. A wrong length ends the parsing of the whole extension.
        if (body.size() != kVideoCapabilityBytes) {
            CamOsPrintf("Invalid Length of Video Capability Data Block\r\n");
            return false;
        }
        sink.u8Vcdb = body.front();
        HDMITX_LOG("Video Capability Data Block::\n");
        break;
    case HDMITX_EXT_TAG_COLORIMETRY:
        if (body.size() != kColorimetryBytes) {
            HDMITX_LOG("Invalid Length of Colorimetry Data Block\r\n");
            return false;
        }
        // Both bytes must be present, but only the first is kept.
        sink.u8Colorimetry = body.front();
        HDMITX_LOG("Colorimetry Data Block::\n");
        break;
    case HDMITX_EXT_TAG_HDR_STATIC:
        Keep(body, sink.au8HdrStatic);
        sink.bHdrStatic = true;
        HDMITX_LOG("HDR Static Metadata Data Block::\n");
        break;
    case HDMITX_EXT_TAG_VENDOR_VIDEO:
        Keep(body, sink.au8Vsvdb);
        HDMITX_LOG("Vendor Specific Video Data Block::\n");
        break;
    case HDMITX_EXT_TAG_420_VIDEO:
        Keep(body, sink.au8Y420Vdb);
        HDMITX_LOG("YCbCr420 Video Data Block::\n");
        break;
    case HDMITX_EXT_TAG_420_MAP:
        Keep(body, sink.au8Y420Cmdb);
        HDMITX_LOG("YCbCr420 Capability Map Data Block::\n");
        break;
    // An unknown extended tag is no fault, so parsing goes on with the next data block.
    default:
        HDMITX_LOG("drv_HDMITx_ParseCEAExtEdid()::Extend Tag Code Unsupport!!\n");
        break;
    }
    DumpBytes(payload);
    return true;
}

// The payload is not empty.
bool ParseDataBlock(HdmitxDrvState& tx, CtaHeader header, u32 tag, Bytes payload) {
    // The tag has three bits, so the index runs from 0 to 7. A second block with the same tag
    // overwrites the length of the first.
    tx.sink.au8DataBlockLen[tag] = static_cast<u8>(payload.size());
    switch (tag) {
    case HDMITX_TAG_AUDIO:
        Keep(payload, tx.sink.au8Sad);
        HDMITX_LOG("%s::Short Audio Block:%zu \n", kParser, payload.size());
        return true;
    case HDMITX_TAG_VIDEO:
        ParseVideoBlock(tx.sink, payload);
        return true;
    case HDMITX_TAG_VENDOR:
        ParseVendorBlock(tx, header, payload);
        return true;
    case HDMITX_TAG_EXTENDED:
        return ParseExtendedBlock(tx.sink, payload);
    default:
        return true;
    }
}

}  // namespace

bool _KDrv_HDMITx_ParseCEAExtEdid(HdmitxDrvState& tx, const EdidBlock& block) {
    const CtaHeader header = CtaHeader::Of(block);
    // An extension of another kind is passed over and counts as a success.
    if (!header.IsKnown()) {
        return true;
    }
    // The offset marks the end of the data blocks. One that leaves no room for them behind the
    // header, or points past the extension, is refused before it is used in the subtraction below.
    if (header.timingsOffset <= CtaHeader::kBytes || header.timingsOffset >= block.size()) {
        return false;
    }

    // Limiting the reader to the collection keeps timing descriptors from being taken for data
    // blocks. With a four-byte header, an offset of 35 leaves 31 bytes to walk.
    ByteReader collection = ByteReader(block).Slice(CtaHeader::kBytes, header.timingsOffset - CtaHeader::kBytes);
    while (!collection.AtEnd()) {
        const u8 blockHeader = collection.U8();
        const Bytes payload = collection.Bytes(kBlockLength.Get(blockHeader));
        // Empty blocks are dropped here because ParseExtendedBlock reads the first byte without
        // asking.
        if (!payload.empty() && !ParseDataBlock(tx, header, kBlockTag.Get(blockHeader), payload)) {
            return false;
        }
    }
    // A data block that claims more bytes than the collection has left shows up here.
    return collection.Ok();
}

}  // namespace vemo::hdmitx
