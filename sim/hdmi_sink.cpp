/*
 * Plays the display end of an HDMI link. DDC traffic reaches it as whole transfers through Write
 * and Read, or a byte at a time from I2cPinSlave; both go through Select, Take and Give, so they
 * share the segment, the offset and the selected address. Select must come first in a transfer, as
 * it decides how the next byte is taken. The receiver's methods keep no state: they work out
 * picture, sound and packets from the transmitter's registers as these stand at the call.
 */
#include "sim/hdmi_sink.h"

#include <algorithm>
#include <utility>

namespace vemo::sim {
namespace {

constexpr u32 kTxBank = 0x1459;
constexpr u32 kPhyBank = 0x145A;

constexpr u32 kTxPower = 0x00;
constexpr u32 kTxControl = 0x01;
constexpr u32 kTxBlanking = 0x05;
constexpr u32 kTxPolarity = 0x0F;
constexpr u32 kTxHorizontalLast = 0x10;  // the vertical one follows it
constexpr u32 kTxHorizontalSync = 0x12;  // each of these four is a start and then an end
constexpr u32 kTxVerticalSync = 0x14;
constexpr u32 kTxHorizontalActive = 0x16;
constexpr u32 kTxVerticalActive = 0x18;
constexpr u32 kTxPackets = 0x1B;
constexpr u32 kTxRepeats = 0x1D;
constexpr u32 kTxCts = 0x31;
constexpr u32 kTxN = 0x32;
constexpr u32 kTxClockTop = 0x33;
constexpr u32 kChannelStatusByte = 0x42;

// Bits of the core's registers.
constexpr u32 kPowered = 0;   // of kTxPower
constexpr u32 kHdmiMode = 0;  // of kTxControl, as are the three mutes
constexpr u32 kAudioMuted = 12;
constexpr u32 kVideoOff = 13;
constexpr u32 kAvMute = 14;
constexpr u32 kSendAudioSamples = 2;  // of kTxPackets
constexpr u32 kSendAudioClock = 3;
constexpr u32 kSendGeneralControl = 6;
constexpr FieldBits kNegativeSyncs{2, 3};  // of kTxPolarity
constexpr FieldBits kBlanking{3, 5};       // of kTxBlanking
constexpr FieldBits kTopBitsOfCts{0, 3};   // of kTxClockTop, above the low 16; those of N follow
constexpr FieldBits kTopBitsOfN{4, 7};
constexpr u32 kSubPacketBytes = 7;  // each takes eight of the registers' bytes

constexpr u32 kPhyLanes = 0x16;
constexpr u32 kPhyLanesOn = 0xF0;  // in the low byte
constexpr std::pair<u32, u32> kPhyPowerDowns[] = {{0x33, 0x01}, {0x34, 0x01}, {0x35, 0x1F}};

constexpr u16 kSegmentAddress = 0x30;
constexpr u16 kEdidAddress = 0x50;
constexpr u16 kScdcAddress = 0x54;
constexpr u32 kBlockBytes = 128;

// Where the registers hold one kind of packet. The one bit number serves both kTxPackets and
// kTxRepeats, and a frame without header registers takes its header from builtInHeader.
struct InfoFrameSlot {
    u8 type;
    u32 enableBit;
    u32 bodyByte;
    u32 bodyRegisters;              // the rest of the payload is sent as zeros
    std::optional<u32> headerByte;  // such a frame also needs its repeat bit
    HdmiSink::InfoFrame builtInHeader;
};

const InfoFrameSlot kSlots[] = {
    {HdmiSink::kVendor, 1, 0xA8, 28, 0xA4, {}},
    {HdmiSink::kAvi, 5, 0x68, 14, std::nullopt, {0x82, 2, 13}},
    {HdmiSink::kSpd, 0, 0x84, 26, 0x80, {}},
    {HdmiSink::kAudio, 4, 0x78, 7, std::nullopt, {0x84, 1, 10}},
};

u32 Wiring(Chip& chip, const char* property) {
    return chip.tree.At("velq,hdmitx").Cells(property).at(0);
}

}  // namespace

HdmiSink::HdmiSink(Chip& chip)
    : _chip(chip),
      _hotPlugGpio(Wiring(chip, "hpd_gpio")),
      _pins(chip.gpios, Wiring(chip, "i2c_sda_gpio"), Wiring(chip, "i2c_scl_gpio"), *this) {
    for (const u16 address : {kSegmentAddress, kEdidAddress, kScdcAddress}) {
        chip.i2c.Attach(Wiring(chip, "i2c_id"), address, this);
    }
}

void HdmiSink::Plug(std::vector<u8> edid) {
    _edid = std::move(edid);
    _plugged = true;
    _chip.gpios.SetInput(_hotPlugGpio, true);
}

void HdmiSink::Unplug() {
    _plugged = false;
    _chip.gpios.SetInput(_hotPlugGpio, false);
}

// An empty write succeeds if the address is acknowledged, and the first refused byte ends the
// transfer. Neither this nor Read calls Stop itself, so a segment set here still holds for a
// following Read.
bool HdmiSink::Write(u16 address, std::span<const u8> bytes) {
    return Select(address, false) && std::ranges::all_of(bytes, [this](u8 byte) { return Take(byte); });
}

bool HdmiSink::Read(u16 address, std::span<u8> bytes) {
    if (!Select(address, true)) {
        return false;
    }
    std::ranges::generate(bytes, [this] { return Give(); });
    return true;
}

// A read of a block that the memory does not have is not acknowledged.
bool HdmiSink::Select(u16 address, bool read) {
    ++addressings;
    _selected = address;
    _expectsOffset = !read;
    if (!_plugged) {
        return false;
    }
    if (address == kEdidAddress && read) {
        // Segment 1 with offset 128 is position 384, so block 3. The block is recorded before any
        // refusal below, so blocksRead lists unanswered reads too.
        const u32 block = EdidPosition() / kBlockBytes;
        blocksRead.push_back(block);
        if (unansweredReads != 0) {
            --unansweredReads;
            return false;
        }
        return block != silentBlock && EdidPosition() < _edid.size();
    }
    return address == kEdidAddress || address == kScdcAddress ||
           (address == kSegmentAddress && !read && hasSegmentPointer);
}

// The EDID memory is write-protected.
bool HdmiSink::Take(u8 byte) {
    if (_selected == kSegmentAddress) {
        _segment = byte;
    } else if (std::exchange(_expectsOffset, false)) {
        _offset = byte;
    } else if (_selected == kScdcAddress) {
        // The u8 offset wraps from 255 to 0, which keeps the index inside the 256 registers.
        scdc[_offset++] = byte;
    } else {
        return false;
    }
    return true;
}

u8 HdmiSink::Give() {
    // Past the end of the memory a read gives 0xFF. The offset wraps without moving the segment,
    // so a long read returns to the start of its 256 bytes.
    const u8 edidByte = EdidPosition() < _edid.size() ? _edid[EdidPosition()] : 0xFF;
    const u8 byte = _selected == kScdcAddress ? scdc[_offset] : edidByte;
    ++_offset;
    return byte;
}

u32 HdmiSink::Tx(u32 index) const {
    return _chip.registers.Peek(kTxBank, index);
}

// A register holds two bytes, the low one first: offset 0xA9 is the high byte of register 0x54.
u8 HdmiSink::TxByte(u32 offset) const {
    return Tx(offset / 2) >> (offset % 2 * 8);
}

bool HdmiSink::HasSignal() const {
    const bool phyPowered = std::ranges::none_of(kPhyPowerDowns, [this](const auto& powerDown) {
        return (_chip.registers.Peek(kPhyBank, powerDown.first) & powerDown.second) != 0;
    });
    return BitOf(Tx(kTxPower), kPowered) && phyPowered &&
           BitsOf(_chip.registers.Peek(kPhyBank, kPhyLanes), 0, 7) == kPhyLanesOn;
}

bool HdmiSink::IsHdmi() const {
    return BitOf(Tx(kTxControl), kHdmiMode);
}

bool HdmiSink::AvMuted() const {
    return BitOf(Tx(kTxPackets), kSendGeneralControl) && BitOf(Tx(kTxControl), kAvMute);
}

bool HdmiSink::ShowsPicture() const {
    return HasSignal() && !AvMuted() && !BitOf(Tx(kTxControl), kVideoOff) && kBlanking.Of(Tx(kTxBlanking)) == 0;
}

bool HdmiSink::PlaysAudio() const {
    // Of the audio clock, just its presence counts below; the values of N and CTS are not looked
    // at.
    const bool samplesSent = BitOf(Tx(kTxPackets), kSendAudioSamples) && !BitOf(Tx(kTxControl), kAudioMuted);
    return HasSignal() && IsHdmi() && !AvMuted() && samplesSent && ReceivedAudioClock();
}

HdmiSink::Timing HdmiSink::ReceivedTiming() const {
    // Positions count from 0 to `last`, and the front porch runs over the wrap: what follows the
    // active part plus what precedes the sync. With last 2199, sync 0 to 43 and active 192 to 2111
    // this gives 1920 active, 88 front, 44 sync and 148 back, 2200 in total.
    const auto axis = [this](u32 last, u32 sync, u32 active) {
        return Axis{
            .active = Tx(active + 1) - Tx(active) + 1,
            .front = Tx(last) - Tx(active + 1) + Tx(sync),
            .sync = Tx(sync + 1) - Tx(sync) + 1,
            .back = Tx(active) - Tx(sync + 1) - 1,
        };
    };
    return {axis(kTxHorizontalLast, kTxHorizontalSync, kTxHorizontalActive),
            axis(kTxHorizontalLast + 1, kTxVerticalSync, kTxVerticalActive),
            kNegativeSyncs.Of(Tx(kTxPolarity)) == 0b11};
}

std::optional<HdmiSink::InfoFrame> HdmiSink::Received(InfoFrameType type) const {
    // Every enumerator of InfoFrameType has its entry in kSlots, and a new one needs an entry too,
    // as the result is dereferenced without a test.
    const InfoFrameSlot& slot = *std::ranges::find(kSlots, type, &InfoFrameSlot::type);
    if (!BitOf(Tx(kTxPackets), slot.enableBit) || (slot.headerByte && !BitOf(Tx(kTxRepeats), slot.enableBit))) {
        return std::nullopt;
    }
    InfoFrame frame = slot.builtInHeader;
    if (const std::optional<u32> header = slot.headerByte) {
        frame = {TxByte(*header), TxByte(*header + 1), TxByte(*header + 2)};
    }
    // The third header byte is the length without the checksum, hence the loop's `<=`: 13 for AVI
    // makes 14 bytes after the header.
    const u32 payloadBytes = frame.back();
    for (u32 index = 0; index <= payloadBytes; ++index) {
        // Seven bytes fill a group and the eighth is skipped: index 6 is at byte 6, index 7 at
        // byte 8 and index 13 at byte 14.
        const u32 registerByte = index / kSubPacketBytes * (kSubPacketBytes + 1) + index % kSubPacketBytes;
        // The built-in audio header asks for 11 bytes here but 7 are in registers, so the last
        // four come out as zero.
        frame.push_back(index < slot.bodyRegisters ? TxByte(slot.bodyByte + registerByte) : 0);
    }
    return frame;
}

std::optional<HdmiSink::AudioClock> HdmiSink::ReceivedAudioClock() const {
    if (!BitOf(Tx(kTxPackets), kSendAudioClock)) {
        return std::nullopt;
    }
    const u32 top = Tx(kTxClockTop);
    // Both values are 20 bits wide. A top register of 0x21 puts 2 above the low 16 bits of N and 1
    // above those of CTS.
    return AudioClock{.n = kTopBitsOfN.Of(top) << 16 | Tx(kTxN), .cts = kTopBitsOfCts.Of(top) << 16 | Tx(kTxCts)};
}

std::array<u8, 6> HdmiSink::ChannelStatus() const {
    std::array<u8, 6> status;
    for (u32 index = 0; index < status.size(); ++index) {
        status[index] = TxByte(kChannelStatusByte + index);
    }
    return status;
}

}  // namespace vemo::sim
