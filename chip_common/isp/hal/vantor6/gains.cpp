// White balance and the digital gains.
#include "isp/hal/apply.h"
#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"

namespace vemo::isp {
namespace {

constexpr u32 kUnityGain = 1024;
constexpr Bits kGainBits = LowBits(13);

// In the order of the registers.
using Channels = std::array<IspChannelGain, 4>;

// obc has two of these, and one of them is on.
struct GainBlock {
    Flag on;
    Flag addOffsets;

    // Three registers for each channel.
    constexpr Field<> Gain(u32 channel) const { return {on.reg.Next(1 + 3 * channel), kGainBits}; }
    constexpr Field<> OffsetOf(u32 channel) const { return {on.reg.Next(2 + 3 * channel), LowBits(11)}; }
};
constexpr GainBlock kFirstBlock{{Offset(0x60), Bit(0)}, {Offset(0x60), Bit(1)}};
constexpr GainBlock kSecondBlock{{Offset(0x80), Bit(0)}, {Offset(0x80), Bit(1)}};

// pfc works on colours as they were before white balance, so it needs the gains and their inverses.
constexpr Row kFringeGains{{Offset(0x10), kGainBits}};
constexpr Row kFringeInverses{{Offset(0x18), kGainBits}};

// hdr: the gains of each exposure.
constexpr Row kFusionGains[] = {{{Offset(0xCC), LowBits(14)}}, {{Offset(0xDE), LowBits(14)}}};

// obc and obc_p1
struct DigitalGain {
    Flag enable;
    WideField gain;
};
constexpr DigitalGain kMainGain{{Offset(0x20), Bit(0)}, {Offset(0x22), 18}};
constexpr DigitalGain kPostGain{{Offset(0xC0), Bit(0)}, {Offset(0xC2), 18}};

// In 1/4096.
constexpr u32 Inverse(u32 gain) {
    return gain != 0 ? kUnityGain * 4096 / gain : 0;
}

void SetGains(IspHalHandle& hal, const GainBlock& block, const Channels& channels) {
    for (u32 channel = 0; channel < channels.size(); ++channel) {
        hal.obc.Set(Clamped(block.Gain(channel), channels[channel].gain));
        hal.obc.Set(Clamped(block.OffsetOf(channel), channels[channel].offset));
    }
    for (u32 channel = 0; channel < channels.size(); ++channel) {
        hal.pfc.Set(Clamped(kFringeGains[channel], channels[channel].gain));
    }
    for (u32 channel = 0; channel < channels.size(); ++channel) {
        hal.pfc.Set(Clamped(kFringeInverses[channel], Inverse(channels[channel].gain)));
    }
}

void SetFusionGains(IspHalHandle& hal, const Channels& channels) {
    for (const Row& exposure : kFusionGains) {
        for (u32 channel = 0; channel < channels.size(); ++channel) {
            hal.hdr.Set(Clamped(exposure[channel], channels[channel].gain));
        }
    }
}

void SetDigitalGain(IspBank bank, const DigitalGain& fields, bool enable, u32 gain) {
    bank.Set(fields.enable, enable);
    bank.Set(fields.gain, gain);
}

}  // namespace

void ISP_IQ_WBG_Cfg(IspHalHandle& hal, const IspWhiteBalance& gains) {
    hal.obc.Set(kFirstBlock.on, (gains.select & 1) != 0);
    hal.obc.Set(kSecondBlock.on, gains.select == 0);

    const GainBlock& block = kLowByte.Get(gains.select) != 0 ? kFirstBlock : kSecondBlock;
    hal.obc.Set(block.addOffsets, gains.enable != 0);

    const Channels channels{gains.r, gains.gr, gains.gb, gains.b};
    if (gains.unityMode == 0) {
        SetGains(hal, block, channels);
        return;
    }
    constexpr IspChannelGain kUnity{.gain = kUnityGain, .offset = 0};
    SetGains(hal, block, {kUnity, kUnity, kUnity, kUnity});
    SetFusionGains(hal, channels);
}

void ISP_AE_SetDgain(IspHalHandle& hal, bool enable, u32 gain) {
    SetDigitalGain(hal.obc, kMainGain, enable, gain);
}

void ISP_AE_SetDgain_P1(IspHalHandle& hal, bool enable, u32 gain) {
    SetDigitalGain(hal.obc_p1, kMainGain, enable, gain);
}

void ISP_AE_SetDgain_Post(IspHalHandle& hal, bool enable, u32 gain) {
    SetDigitalGain(hal.obc, kPostGain, enable, gain);
}

}  // namespace vemo::isp
