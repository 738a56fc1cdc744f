/*
 * Sets up the audio side of the link from an AudioFormat: the channel layout, the channel status
 * bytes and the N and CTS values for clock regeneration. One table indexed by the audio frequency
 * supplies both the channel status code and the clock pair, so the two always describe the same
 * rate. The frequency is used as an index without a check and must be valid. Switching audio on or
 * off is separate and leaves these settings alone.
 */
#include "hdmitx/hal/audio.h"

#include <algorithm>

#include "hdmitx/hal/vantor6/banks.h"

namespace vemo::hdmitx {
namespace {

constexpr Flag kMultichannelLayout{kLinkControl, Bit(1)};
constexpr Field<> kSubPackets{kLinkControl, Bits{8, 11}};
constexpr Flag kAudioOff{kLinkControl, Bit(12)};
constexpr Field<> kAudioSetUp{Reg::AtIndex(0x20), Bits{0, 3}};
constexpr u32 kChannelStatusOffset = 0x42;

constexpr u32 kAllSubPackets = 0xF;

// A value of 20 bits.
struct ClockField {
    u32 lowBytesOffset;
    Field<> top;
};
constexpr ClockField kCts{0x62, {Reg::AtIndex(0x33), Bits{0, 3}}};
constexpr ClockField kN{0x64, {Reg::AtIndex(0x33), Bits{4, 7}}};

struct AudioClock {
    u8 channelStatusCode;
    u16 n;
    u16 cts;
};

// 128 fs = 27 MHz * N / CTS, whatever the pixel clock.
constexpr AudioClock TxAudioFreqTbl[HDMITX_AUDIO_FREQ_COUNT] = {
    {2, 6144, 27000},    // no signal: as 48 kHz
    {3, 4096, 27000},    // 32 kHz
    {0, 6272, 30000},    // 44.1 kHz
    {2, 6144, 27000},    // 48 kHz
    {8, 12544, 30000},   // 88.2 kHz
    {10, 12288, 27000},  // 96 kHz
    {12, 25088, 30000},  // 176.4 kHz
    {14, 24576, 27000},  // 192 kHz
};

// N for 48 kHz, 6144 or 0x1800, is written as 0x00, 0x18 and a top of 0. The table's values fit 16
// bits, but the top is still written to clear what was there.
void Write(const ClockField& field, u32 value) {
    WriteTxByte(field.lowBytesOffset, kLowByte.Get(value));
    WriteTxByte(field.lowBytesOffset + 1, kHighByte.Get(value));
    kTx.Set(field.top, value >> kWholeRegister.Width());
}

}  // namespace

// Stereo PCM at 48 kHz gives 0x00, 0x00, 0x20, 0x02. The last two of the six bytes are not listed
// and are therefore zero.
ChannelStatus ChannelStatusOf(const AudioFormat& format) {
    constexpr Bits kNonPcm = Bit(1);
    constexpr Bits kChannelNumber{4, 7};
    constexpr u8 kGeneralCategory = 0;
    return {
        static_cast<u8>(kNonPcm.Put(format.enAudioCode == HDMITX_AUDIO_NON_PCM)),
        kGeneralCategory,
        static_cast<u8>(kChannelNumber.Put(format.enAudioChCnt)),
        TxAudioFreqTbl[format.enAudioFreq].channelStatusCode,
    };
}

void WriteChannelStatus(std::span<const u8> bytes) {
    // The limit keeps a long span out of the registers that follow: 24 bytes end at 0x59, and CTS
    // begins at 0x62.
    for (u32 index = 0; index < std::min(bytes.size(), kChannelStatusBytes); ++index) {
        WriteTxByte(kChannelStatusOffset + index, bytes[index]);
    }
}

void Vemo_HDMITx_SetAudioOnOff(bool on) {
    // The register bit switches audio off, hence the negation.
    kTx.Set(kAudioOff, !on);
}

void Vemo_HDMITx_SetAudioFrequency(const AudioFormat& format) {
    // Any count but 2 takes the multichannel layout with all four sub-packets enabled, whatever
    // the exact number; that number appears in the channel status.
    const bool multichannel = format.enAudioChCnt != kStereo;
    kTx.Set(kMultichannelLayout, multichannel);
    kTx.Set(kSubPackets, multichannel ? kAllSubPackets : 0);
    kTx.Set(kAudioSetUp, 0);
    WriteChannelStatus(ChannelStatusOf(format));

    const AudioClock& clock = TxAudioFreqTbl[format.enAudioFreq];
    Write(kCts, clock.cts);
    Write(kN, clock.n);
}

}  // namespace vemo::hdmitx
