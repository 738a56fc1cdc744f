/*
 * Fills the packet registers of the transmitter and switches each packet on or off. The parameter
 * setters only store into gParameters; Vemo_HDMITx_SendPacket is what turns the stored values into
 * register contents. For an infoframe it builds the payload, seals it with a checksum and only
 * then sets the enable bit. Content that a caller supplies goes straight to the registers through
 * Vemo_HDMITx_PKT_Content_Define, and survives a send only if Vemo_HDMITx_PKT_User_Define has
 * marked that packet as the caller's.
 */
#include "hdmitx/hal/packets.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "hdmitx/debug.h"
#include "hdmitx/hal/vantor6/banks.h"

namespace vemo::hdmitx {
namespace {

constexpr Reg kEnables = Reg::AtIndex(0x1B);
constexpr Flag kSendSpd{kEnables, Bit(0)};
constexpr Flag kSendVendor{kEnables, Bit(1)};
constexpr Flag kSendAudioSamples{kEnables, Bit(2)};
constexpr Flag kSendAudioClock{kEnables, Bit(3)};
constexpr Flag kSendAudioInfo{kEnables, Bit(4)};
constexpr Flag kSendAvi{kEnables, Bit(5)};
constexpr Flag kSendGeneralControl{kEnables, Bit(6)};
constexpr Flag kSendNull{kEnables, Bit(7)};
constexpr Flag kRepeatSpd{Reg::AtIndex(0x1D), Bit(0)};
constexpr Flag kRepeatVendor{Reg::AtIndex(0x1D), Bit(1)};
constexpr Flag kAvMute{kLinkControl, Bit(14)};

// An infoframe's registers. Its body, the checksum and then the payload, lies in sub-packets of seven bytes, with a
// gap of one after each.
struct InfoFrame {
    constexpr u32 PayloadOffset(u32 index) const {
        constexpr u32 kSubPacketBytes = 7;
        const u32 inBody = index + 1;
        // The extra one in inBody steps over the checksum, and the division adds one for each gap
        // passed. Index 0 lands at body offset 1 and index 5 at 6, but index 6 lands at 8, because
        // offset 7 is the gap.
        return bodyOffset + inBody + inBody / kSubPacketBytes;
    }

    u8 Read(u32 index) const { return ReadTxByte(PayloadOffset(index)); }
    void Write(u32 index, u32 value, u32 mask = 0xFF) const { WriteTxByte(PayloadOffset(index), value, mask); }
    // Drops what does not fit.
    void WritePayload(std::span<const u8> bytes) const {
        // Content shorter than the payload leaves the remaining registers as they were, and the
        // checksum still counts them.
        for (u32 index = 0; index < std::min<size_t>(bytes.size(), payloadRegisters); ++index) {
            Write(index, bytes[index]);
        }
    }
    // The hardware has the AVI and audio headers built in; the others lie just before the body.
    void WriteHeader() const {
        constexpr u32 kHeaderSlotBytes = 4;
        for (u32 index = 0; index < header.size(); ++index) {
            // The slot has four bytes for a header of three. For the SPD frame, whose body is at
            // 0x84, the header goes to 0x80 to 0x82.
            WriteTxByte(bodyOffset - kHeaderSlotBytes + index, header[index]);
        }
    }

    // Needed even for the frames whose header is never written, since the checksum covers these
    // three bytes too.
    std::array<u8, 3> header;  // type, version and length
    u32 bodyOffset;
    // Bounds both what WritePayload may write and what the checksum reads back.
    u32 payloadRegisters;
};

constexpr InfoFrame HDMITX_AviPktReg{{HDMITX_PACKET_AVI, 2, 13}, 0x68, avi::kPayloadBytes};
constexpr InfoFrame HDMITX_AdoPktReg{{HDMITX_PACKET_AUDIO, 1, 10}, 0x78, 6};
constexpr InfoFrame HDMITX_SpdPktReg{{HDMITX_PACKET_SPD, 1, 25}, 0x84, kSpdPayloadBytes};
constexpr InfoFrame HDMITX_VsPktReg{{HDMITX_PACKET_VENDOR, 1, 27}, 0xA8, 27};

// By timing. Standard definition has its 4:3 VIC here, and the formats with an HDMI VIC have none.
constexpr Vic HDMITX_AviVicTbl[HDMITX_TIMING_COUNT] = {
    1,   6,   21,  2, 17, 19, 4, 20, 5,  32, 33, 34, 31, 16, 32, 19, 4,  0, 0,  0, 96, 97, 0,  99,
    100, 101, 102, 0, 0,  0,  0, 60, 61, 62, 0,  0,  0,  0,  0,  16, 34, 4, 62, 0, 0,  0,  32, 0,
};

// Computed at compile time. The wide 709 byte is the default, so a timing added to the enumeration
// gets it unless it is named in one of the exceptions below.
constexpr auto HDMITX_AviCmrTbl = [] {
    std::array<u8, HDMITX_TIMING_COUNT> table{};
    table.fill(avi::kWide709Picture);
    for (const auto timing : {HDMITX_640X480P60, HDMITX_720X480I60, HDMITX_720X576I50, HDMITX_720X480P60,
                              HDMITX_720X576P50, HDMITX_1600X1200P60, HDMITX_1280X1024P60, HDMITX_1024X768P60}) {
        table[timing] = avi::kSmpte170Picture;
    }
    table[HDMITX_800X600P60] = 0;
    return table;
}();

constexpr std::string_view HDMITX_SPDData =
    "BRENO   "
    "HDMITX TX DEMO  ";
// The text fills 8 + 16 = 24 bytes, and the one left over is the device type that BuildSpd puts
// last. Both strings therefore have to keep their padding spaces.
static_assert(HDMITX_SPDData.size() + 1 == kSpdPayloadBytes);

// One packet type's state. When userDefined is set, the send functions leave the caller's content
// in place instead of building their own.
struct PacketEntry {
    bool userDefined;
    u8 callerFlag;
    HdmitxSendMode mode;
};

// What the builders read at the next send. Changing it does not touch a register.
struct Parameters {
    AviParameters avi;
    VendorParameters vendor;
    AudioFormat audio;
    bool avMute;
};

// Types from here on index the second list, after this value is subtracted; the small type numbers
// index the first list directly.
constexpr HdmitxPacket kFirstInfoFrame = 0x80;

constinit std::array<PacketEntry, 11> gbGeneralPktList{};
constinit std::array<PacketEntry, 8> gbInfoFrmPktList{};
constinit Parameters gParameters{};

void ReportInvalidType() {
    CamOsPrintf("hal_HDMITx_SendPacket():: Invalid Packet Type!!\r\n");
}

// Accepts types 0 to 10 and 0x80 to 0x87. Anything between or above is reported and gives null, so
// callers have to test the result before they use it.
PacketEntry* FindEntry(HdmitxPacket type) {
    if (type < gbGeneralPktList.size()) {
        return &gbGeneralPktList[type];
    }
    if (type >= kFirstInfoFrame && type - kFirstInfoFrame < gbInfoFrmPktList.size()) {
        return &gbInfoFrmPktList[type - kFirstInfoFrame];
    }
    ReportInvalidType();
    return nullptr;
}

// The byte that brings the sum of the whole infoframe to 0.
u8 Vemo_HDMITx_InfoFrameCheckSum(const InfoFrame& frame) {
    // The subtraction wraps at 256 on purpose. If header and payload add up to 0x91, the result is
    // 0x6F, and 0x91 + 0x6F is 0x100, which is 0 in a byte.
    u8 checksum = 0;
    for (const u8 byte : frame.header) {
        checksum -= byte;
    }
    for (u32 index = 0; index < frame.payloadRegisters; ++index) {
        // Reads the registers back rather than a copy in memory, so the sum also covers content
        // from a caller and bits that a masked write left alone.
        checksum -= frame.Read(index);
    }
    return checksum;
}

// Has to come after the last payload write, as any later change would make the checksum wrong. The
// checksum sits in the first byte of the body.
void Seal(const InfoFrame& frame) {
    WriteTxByte(frame.bodyOffset, Vemo_HDMITx_InfoFrameCheckSum(frame));
}

void BuildAvi(const AviParameters& parameters) {
    using namespace avi;
    const InfoFrame& frame = HDMITX_AviPktReg;
    const HdmitxDrvTiming timing = parameters.timing;
    const VideoMode* mode = FindVideoMode(timing);
    // Both tables are indexed by timing, and a mode that was found proves that the index is in
    // range. Without one, the picture bits and the VIC fall back to 0.
    const u8 timingPicture = mode != nullptr ? HDMITX_AviCmrTbl[timing] : 0;
    const Vic timingVic = mode != nullptr ? HDMITX_AviVicTbl[timing] : kNoVic;
    // True just for the two interlaced standard definition timings, 720x480i60 and 720x576i50. The
    // repetition field then holds 1, meaning one repeat of each pixel.
    const bool pixelsSentTwice = mode != nullptr && IsStandardDefinition(timing) && !mode->progressive;
    const u8 yccRange = parameters.color != HDMITX_COLOR_RGB ? YccRangeBits(parameters.picture.enYccQuantRange) : 0;

    // Without a VIC for the requested aspect ratio the failure is only logged, and the frame goes
    // out with the timing's own VIC.
    const std::optional<Vic> vic = VicInAspect(parameters, timingVic);
    VEMO_LOG_IF(!vic, "%s :: Invalid VIC Code for 21:9 Aspect Ratio!!!\r\n", __func__);

    frame.Write(kFormatByte, FormatByte(parameters));
    frame.Write(kPictureByte, PictureByte(parameters, timingPicture));
    // This write and the two after it are masked, so the other bits of those bytes keep what the
    // registers held.
    frame.Write(kColorimetryByte, ExtColorimetryBits(parameters), kExtColorimetry.Mask() | kRgbRange.Mask());
    frame.Write(kVicByte, vic.value_or(timingVic), kVic.Mask());
    frame.Write(kRangeByte, yccRange | kPixelRepetition.Put(pixelsSentTwice),
                kYccRange.Mask() | kPixelRepetition.Mask());
}

void BuildVendor(const VendorParameters& parameters) {
    constexpr u32 kFormatByte = 3;
    constexpr Bits kFormat{5, 7};
    constexpr u32 kDetailByte = 4;
    constexpr Bits kStructure3D{4, 7};

    // Stays 0 for a format with neither a VIC nor a 3D structure, which clears the detail byte of
    // an earlier frame.
    u32 detail = 0;
    if (parameters.format == HDMITX_VS_EXTENDED_RESOLUTION) {
        detail = parameters.hdmiVic;
    } else if (parameters.format == HDMITX_VS_3D) {
        // The structure takes the upper four bits, so a structure of 8 gives 0x80.
        detail = kStructure3D.Put(parameters.structure3D);
    }

    const InfoFrame& frame = HDMITX_VsPktReg;
    frame.WriteHeader();
    // The identifier opens the payload, and the format and detail bytes follow it at indexes 3 and
    // 4.
    frame.WritePayload(HDMITX_IEEEHdmiIdTbl);
    frame.Write(kFormatByte, kFormat.Put(parameters.format), kFormat.Mask());
    frame.Write(kDetailByte, detail);
}

void BuildSpd() {
    std::array<u8, kSpdPayloadBytes> payload;
    std::ranges::copy(HDMITX_SPDData, payload.begin());
    // The text covers 24 of the 25 bytes, so this sets the only one that the copy leaves
    // uninitialized.
    payload.back() = kSpdDigitalSetTopBox;
    HDMITX_SpdPktReg.WriteHeader();
    HDMITX_SpdPktReg.WritePayload(payload);
}

// Coding, rate and sample size are left at "refer to the stream".
void BuildAudio(const AudioFormat& format) {
    constexpr u8 kAllEightSpeakers = 0x1F;
    constexpr u8 kEightChannelPayload[] = {kEightChannels - 1, 0, 0, kAllEightSpeakers};
    constexpr u8 kStereoPayload[] = {kStereo - 1, 0, 0, 0};
    constexpr u32 kLevelByte = 4;
    constexpr Bits kLfeLevel = Bit(0);

    // Both arrays need the same length, or the conditional would no longer yield an array that
    // converts to a span. Any channel count other than eight is announced as stereo.
    HDMITX_AdoPktReg.WritePayload(format.enAudioChCnt == kEightChannels ? kEightChannelPayload : kStereoPayload);
    HDMITX_AdoPktReg.Write(kLevelByte, 0, kLfeLevel.Mask());
}

void SendGeneralControl(bool send) {
    if (send) {
        // The mute bit is brought up to date before the packet is enabled, so the first one sent
        // already carries the right state.
        kTx.Set(kAvMute, gParameters.avMute);
    }
    kTx.Set(kSendGeneralControl, send);
}

void SendVendor(bool send, bool userDefined) {
    if (send) {
        if (!userDefined) {
            BuildVendor(gParameters.vendor);
        }
        // Done for the caller's content as well: a caller supplies only payload, and the checksum
        // is always computed here.
        Seal(HDMITX_VsPktReg);
    }
    kTx.Set(kSendVendor, send);
    // Unlike the AVI frame, this one has a repeat bit, which follows the send bit.
    kTx.Set(kRepeatVendor, send);
}

void SendAvi(bool send, bool userDefined) {
    if (send) {
        if (!userDefined) {
            BuildAvi(gParameters.avi);
        }
        Seal(HDMITX_AviPktReg);
    }
    kTx.Set(kSendAvi, send);
}

void SendSpd(bool send, bool userDefined) {
    if (!send) {
        kTx.Set(kSendSpd, false);
        return;
    }
    if (!userDefined) {
        BuildSpd();
    }
    Seal(HDMITX_SpdPktReg);
    kTx.Set(kSendSpd, true);
    kTx.Set(kRepeatSpd, true);
}

// The caller's content of this type is the channel status, so the infoframe itself is always the driver's.
void SendAudio(bool send, bool userDefined) {
    if (send) {
        BuildAudio(gParameters.audio);
        Seal(HDMITX_AdoPktReg);
    }
    // Both flags lie in the same register, so samples and infoframe start and stop with a single
    // write.
    kTx.Set(kSendAudioSamples(send) | kSendAudioInfo(send));
    if (!userDefined) {
        // Runs on a stop as well as on a send. A caller that has defined this packet keeps the
        // channel status it wrote.
        WriteChannelStatus(ChannelStatusOf(gParameters.audio));
    }
}

}  // namespace

void Vemo_HDMITx_SetAVIInfoParameter(const AviParameters& parameters) {
    gParameters.avi = parameters;
}

void Vemo_HDMITx_SetVSInfoParameter(const VendorParameters& parameters) {
    gParameters.vendor = parameters;
}

void Vemo_HDMITx_SetAudioInfoParameter(const AudioFormat& format) {
    gParameters.audio = format;
}

void Vemo_HDMITx_SetGCPParameter(bool avMute) {
    gParameters.avMute = avMute;
}

// The colour last stored, whether or not an AVI frame has been sent since. The timing generator
// uses it to judge the link rate.
HdmitxColor AviColor() {
    return gParameters.avi.color;
}

// Takes the colour from the frame in the registers, unlike AviColor, so it also sees a caller's
// own content. A code outside the enumeration is returned as RGB.
HdmitxColor Vemo_HDMITx_GetAVIInfo_ColorFmt() {
    const HdmitxColor color = avi::kColor.Get(HDMITX_AviPktReg.Read(avi::kFormatByte));
    return color < HDMITX_COLOR_COUNT ? color : HdmitxColor{HDMITX_COLOR_RGB};
}

void Vemo_HDMITx_SendPacket(HdmitxPacket type, HdmitxSendMode mode) {
    PacketEntry* entry = FindEntry(type);
    if (entry == nullptr) {
        return;
    }
    // Recorded before the switch, so the list also notes the mode of types for which no register
    // is written.
    entry->mode = mode;
    const bool send = mode != HDMITX_SEND_STOP;
    switch (type) {
    case HDMITX_PACKET_NULL:
        return kTx.Set(kSendNull, send);
    case HDMITX_PACKET_AUDIO_CLOCK:
        return kTx.Set(kSendAudioClock, send);
    case HDMITX_PACKET_AUDIO_SAMPLE:
        return kTx.Set(kSendAudioSamples, send);
    case HDMITX_PACKET_GENERAL_CONTROL:
        return SendGeneralControl(send);
    case HDMITX_PACKET_VENDOR:
        return SendVendor(send, entry->userDefined);
    case HDMITX_PACKET_AVI:
        return SendAvi(send, entry->userDefined);
    case HDMITX_PACKET_SPD:
        return SendSpd(send, entry->userDefined);
    case HDMITX_PACKET_AUDIO:
        return SendAudio(send, entry->userDefined);
    // Known types that the driver accepts without sending anything, so they raise no message.
    case HDMITX_PACKET_CONTENT_PROTECTION:
    case HDMITX_PACKET_ISRC1:
    case HDMITX_PACKET_ISRC2:
    case HDMITX_PACKET_ONE_BIT_AUDIO:
    case HDMITX_PACKET_HIGH_BIT_RATE:
    case HDMITX_PACKET_GAMUT:
    case HDMITX_PACKET_MPEG:
    case HDMITX_PACKET_HDR:
        return;
    default:
        return ReportInvalidType();
    }
}

// Only changes the list. The registers follow at the next Vemo_HDMITx_SendPacket, which reads
// userDefined but sets the mode anew.
bool Vemo_HDMITx_PKT_User_Define(HdmitxPacket type, bool userDefined, HdmitxSendMode mode, u8 flag) {
    PacketEntry* entry = FindEntry(type);
    if (entry != nullptr) {
        *entry = {userDefined, flag, mode};
    }
    return entry != nullptr;
}

// Returns all packets to the driver's own content and zeroes the stored parameters. The enable
// bits are not touched, so a packet already being sent goes on.
void Vemo_HDMITx_PKT_User_Define_Clear() {
    constexpr PacketEntry kStopped{.mode = HDMITX_SEND_STOP};
    gbGeneralPktList.fill(kStopped);
    gbInfoFrmPktList.fill(kStopped);
    gParameters = {};
}

// Writes the payload at once, without a checksum, which the next send adds. Unless the packet is
// also marked as user defined, that send builds the driver's payload over it.
bool Vemo_HDMITx_PKT_Content_Define(HdmitxPacket type, std::span<const u8> content) {
    const auto length = static_cast<int>(content.size());
    switch (type) {
    case HDMITX_PACKET_VENDOR:
        // Too long a vendor payload is logged and cut to 27 bytes, whereas the AVI case below
        // refuses it and writes nothing.
        if (content.size() > HDMITX_VsPktReg.payloadRegisters) {
            HDMITX_REGISTER_LOG("VS packet over size, length = %d \n", length);
        }
        HDMITX_VsPktReg.WritePayload(content);
        return true;
    case HDMITX_PACKET_AVI:
        if (content.size() > HDMITX_AviPktReg.payloadRegisters) {
            HDMITX_REGISTER_LOG("AVI packet over size, length = %d \n", length);
            return false;
        }
        HDMITX_AviPktReg.WritePayload(content);
        return true;
    case HDMITX_PACKET_SPD:
        HDMITX_SpdPktReg.WritePayload(content);
        return true;
    case HDMITX_PACKET_AUDIO:
        // For audio the content is the channel status and not an infoframe payload.
        WriteChannelStatus(content);
        return true;
    case HDMITX_PACKET_HDR:
        return true;
    default:
        HDMITX_REGISTER_LOG("Not implemented, packet type = %u\n", type);
        return false;
    }
}

}  // namespace vemo::hdmitx
