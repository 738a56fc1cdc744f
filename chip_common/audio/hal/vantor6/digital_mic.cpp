/*
 * Sets the digital microphones' bit clock, filters, channel count and gains. gMic keeps the
 * board's modes, the current rate and the requested gains, because the value written for a gain
 * depends on the rate. HalAudDigMicBckMode only stores the modes; they are checked and one of them
 * is written at the next HalAudDigMicSetRate.
 */
#include "audio/hal/digital_mic.h"

#include "audio/hal/log.h"
#include "audio/hal/vantor6/banks.h"

namespace vemo::audio {
namespace {

constexpr Field<> kChannelCount{At(0x02), Bits{4, 5}};
constexpr Flag kControl{At(0x04), Bit(1)};
constexpr Field<> kBitClockMode{At(0x08), Bits{0, 4}};
constexpr Flag kLowRateFilters[] = {{At(0x42), Bit(0)}, {At(0x44), Bit(0)}};
constexpr Field<> kGains[] = {
    {At(0x42), Bits{8, 10}},
    {At(0x42), Bits{12, 14}},
    {At(0x44), Bits{8, 10}},
    {At(0x44), Bits{12, 14}},
};

// With the extra step of the high rates this becomes 5, which still fits the three-bit gain
// fields.
constexpr s8 kHighestGain = 4;

// The bit-clock modes that suit each base rate.
struct ModeRange {
    u32 kilohertz;
    u8 first;
    u8 last;
};
// In the order of BaseRateIndex, like the modes themselves, so one index serves both.
constexpr ModeRange kModeRanges[] = {{8, 1, 7}, {16, 8, 14}, {32, 15, 15}, {48, 16, 16}};

struct DigitalMic {
    BitClockModes modes{7, 12, 15, 16};
    Rate rate = kNoRate;
    s8 gains[std::size(kGains)] = {};
};

constinit DigitalMic gMic;

bool IsHighRate(Rate rate) {
    return rate == kRate32k || rate == kRate48k;
}

// The filter of the two high rates loses one step, which the gain makes up.
void WriteGain(u32 channel) {
    kDigitalMicBank.Set(kGains[channel], gMic.gains[channel] + (IsHighRate(gMic.rate) ? 1 : 0));
}

}  // namespace

void HalAudDigMicBckMode(BitClockModes modes) {
    gMic.modes = modes;
}

bool HalAudDigMicSetRate(Rate rate) {
    // All four modes must be in range, even those that the requested rate does not use; otherwise
    // nothing is stored or written.
    for (size_t index = 0; index < gMic.modes.size(); ++index) {
        const ModeRange& range = kModeRanges[index];
        const u8 mode = gMic.modes[index];
        if (mode < range.first || mode > range.last) {
            CamOsPrintf("[AUDIO HAL]Function - %s - Bck mode %uK = %d, Out of range %d~%d !] \n", __func__,
                        range.kilohertz, mode, range.first, range.last);
            return false;
        }
    }

    // The rate is stored before the gains are written again, since WriteGain reads it: a gain of 2
    // is written as 2 at 16 kHz and as 3 at 48 kHz.
    gMic.rate = rate;
    for (u32 channel = 0; channel < std::size(kGains); ++channel) {
        WriteGain(channel);
    }
    const std::optional<u32> index = BaseRateIndex(rate);
    if (!index) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - DigMic eRate = %d, error !] \n", rate);
        return false;
    }
    // At 32 kHz the index is 2, which picks mode 15 from the default modes.
    kDigitalMicBank.Set(kBitClockMode, gMic.modes[*index]);
    for (const Flag filter : kLowRateFilters) {
        kDigitalMicBank.Set(filter, !IsHighRate(rate));
    }
    return true;
}

bool HalAudDigMicSetChannel(u32 count) {
    const std::optional<u32> code = ChannelCountCode(count);
    if (!code) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - nCh = %d, error !] \n", count);
        return false;
    }
    kDigitalMicBank.Set(kChannelCount, *code);
    return true;
}

bool HalAudDigMicSetGain(s8 gain, u32 channel) {
    if (gain < 0 || gain > kHighestGain) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - s8Gain = %d, error !] \n", gain);
        return false;
    }
    if (channel >= std::size(kGains)) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - ch = %d, error !] \n", channel);
        return false;
    }
    // The gain is kept without the extra step, so that a later change of rate can work it out
    // afresh.
    gMic.gains[channel] = gain;
    WriteGain(channel);
    return true;
}

// The interface is switched by its pads; the bit is cleared either way.
bool HalAudDigMicEnable(bool) {
    kDigitalMicBank.Set(kControl, false);
    return true;
}

}  // namespace vemo::audio
