// Audio on the link: layout, clock regeneration and channel status.
#pragma once

#include <vemo/hdmitx.h>

#include <array>
#include <span>

namespace vemo::hdmitx {

constexpr u32 kStereo = 2;
constexpr u32 kEightChannels = 8;

struct AudioFormat {
    u32 enAudioChCnt;
    HdmitxAudioCoding enAudioCode;
    HdmitxAudioFreq enAudioFreq;  // always a valid one
};

// The first bytes of an IEC 60958 channel status block.
using ChannelStatus = std::array<u8, 6>;
constexpr size_t kChannelStatusBytes = 24;

ChannelStatus ChannelStatusOf(const AudioFormat& format);
// Anything beyond a whole block is dropped.
void WriteChannelStatus(std::span<const u8> bytes);

void Vemo_HDMITx_SetAudioOnOff(bool on);
void Vemo_HDMITx_SetAudioFrequency(const AudioFormat& format);

}  // namespace vemo::hdmitx
