/*
 * Drives the gain stages, the multiplexers, the converter's rate and the HDMI output by looking up
 * register layouts in tables. The gain functions find their stage with StageOf, and SetForChannel
 * then picks the field for the channel. No state is kept outside the registers.
 */
#include "audio/hal/digital_path.h"

#include <algorithm>

#include "audio/hal/log.h"
#include "audio/hal/vantor6/banks.h"

namespace vemo::audio {
namespace {

// In a gain stage's two registers.
constexpr Flag kStageEnable{At(0), Bit(0)};
// These fields serve the whole stage, unlike the offsets and gains, which exist once for each
// channel.
constexpr Flag kFade{At(0), Bit(1)};
constexpr Flag kMuteToZero{At(0), Bit(2)};
constexpr Field<> kFadeStep{At(0), Bits{3, 5}};
constexpr Field<> kOffsets[] = {{At(0), Bits{6, 10}}, {At(0), Bits{11, 15}}};
constexpr Field<> kGains[] = {{At(2), kLowByte}, {At(2), kHighByte}};

constexpr u32 kDefaultFadeStep = 6;
constexpr u8 kSlowestFading = 7;
// The range of a signed number in the five-bit offset fields.
constexpr s32 kLowestOffset = -16;
constexpr s32 kHighestOffset = 15;

struct Stage {
    ZerkBank registers;
    // Whether HalAudDpgaSetGainFading may change the stage's fading.
    bool fades;
    // A stage with one channel keeps it in its first fields, whichever it is.
    std::optional<u32> onlyChannel = std::nullopt;
};

// In the order of Dpga. Each entry's bank starts at the stage's own first register, so the field
// offsets 0 and 2 above work for all of them.
constexpr Stage kStages[kDpgaCount] = {
    {kCoreBank.From(At(0x40)), true},     {kCoreBank.From(At(0x44)), true},  {kCoreBank.From(At(0x48)), false, 0},
    {kCoreBank.From(At(0x50)), false, 1}, {kCoreBank.From(At(0x60)), false}, {kCoreBank.From(At(0x64)), false},
    {kPortBank.From(At(0x70)), true},
};

struct MuxLayout {
    ZerkBank bank;
    Field<> field;
};

// In the order of Mux, which is the index; a new multiplexer needs its entry at the same position.
constexpr MuxLayout kMuxes[kMuxCount] = {
    {kCoreBank, {At(0x06), Bit(5)}},     {kCoreBank, {At(0x06), Bit(4)}},      {kPortBank, {At(0x9A), Bit(3)}},
    {kPortBank, {At(0x9A), Bit(2)}},     {kPortBank, {At(0x1C), Bit(1)}},      {kPortBank, {At(0x96), Bit(1)}},
    {kPortBank, {At(0x98), Bit(1)}},     {kPortBank, {At(0x78), Bit(0)}},      {kPortBank, {At(0x2C), Bits{2, 3}}},
    {kPortBank, {At(0x78), Bits{1, 2}}}, {kCoreBank, {At(0xCC), Bits{8, 10}}}, {kCoreBank, {At(0xCC), Bits{4, 6}}},
};

constexpr Field<> kConverterRate{At(0x02), Bits{14, 15}};
constexpr Flag kHdmiEnable{At(0xF0), Bit(15)};
constexpr Setting kHdmiOn[] = {kHdmiEnable(true), Field<>{At(0xF0), Bits{12, 13}}(0), {At(0xF2), 0}};

// The register counts attenuation in half decibels.
constexpr u8 GainCode(s8 decibels) {
    // The loudest code is the one for 34 dB: -2 * 34 is -68, which is 188 as a byte. Louder
    // requests are held there. At the other end -63 dB gives 126, and anything lower gives the
    // mute code 127.
    constexpr s8 kTooLoud = 35;
    constexpr s8 kQuietest = -63;
    constexpr u8 kLoudestCode = 188;
    constexpr u8 kMuteCode = 127;
    if (decibels >= kTooLoud) {
        return kLoudestCode;
    }
    return decibels < kQuietest ? kMuteCode : static_cast<u8>(-2 * decibels);
}

const Stage* StageOf(Dpga dpga, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (dpga >= kDpgaCount) {
        CamOsPrintf("[AUDIO HAL]Function - %s # %d - eDpga = %d, error !] \n", caller, line, dpga);
        return nullptr;
    }
    return &kStages[dpga];
}

void SetForChannel(const Stage& stage, const Field<> (&fields)[2], u32 channel, u32 value,
                   const char* caller = __builtin_FUNCTION()) {
    // The right ADC stage takes channel 1 but writes the first field, as the left one does for
    // channel 0. The other channel is skipped without a message, so callers can set both sides of
    // any stage in one loop.
    if (stage.onlyChannel) {
        if (channel == *stage.onlyChannel) {
            stage.registers.Set(fields[0], value);
        }
    } else if (channel < std::size(fields)) {
        stage.registers.Set(fields[channel], value);
    } else {
        CamOsPrintf("[AUDIO HAL]ERROR, Function:%s, ch=%d\n", caller, channel);
    }
}

}  // namespace

bool HalAudDpgaCtrl(Dpga dpga, bool enable, bool muteToZero, bool fade) {
    const Stage* stage = StageOf(dpga);
    if (stage != nullptr) {
        stage->registers.Set(kStageEnable(enable) | kFade(fade) | kMuteToZero(muteToZero));
        // This replaces the step that HalAudDpgaSetGainFading has set, so a fading of one's own
        // must be set after this call.
        stage->registers.Set(kFadeStep, kDefaultFadeStep);
    }
    return stage != nullptr;
}

bool HalAudDpgaSetGain(Dpga dpga, s8 gain, u32 channel) {
    const Stage* stage = StageOf(dpga);
    if (stage != nullptr) {
        SetForChannel(*stage, kGains, channel, GainCode(gain));
    }
    return stage != nullptr;
}

bool HalAudDpgaSetGainOffset(Dpga dpga, s32 offset, u32 channel) {
    const Stage* stage = StageOf(dpga);
    if (stage != nullptr) {
        SetForChannel(*stage, kOffsets, channel, static_cast<u32>(std::clamp(offset, kLowestOffset, kHighestOffset)));
    }
    return stage != nullptr;
}

bool HalAudDpgaSetGainFading(Dpga dpga, u8 fading, u32 channel) {
    if (fading > kSlowestFading) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - nFading = %d, error !] \n", fading);
    }
    const Stage* stage = StageOf(dpga);
    if (stage == nullptr) {
        return false;
    }
    // A stage that cannot fade, or a channel out of range, is logged but still answered with true.
    if (!stage->fades) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - Not Support AI Device Fading\n");
    } else if (channel >= std::size(kGains)) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - channel=%d\n", channel);
    } else {
        // Fading 0 switches the fade off, while 1 to 7 become steps 0 to 6. Both channels of the
        // stage share the step, so the channel is only checked.
        stage->registers.Set(kFade(fading != 0) | kFadeStep(fading != 0 ? fading - 1 : 0));
    }
    return true;
}

bool HalAudSetMux(Mux mux, u8 value) {
    if (mux >= kMuxCount) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eMux = %d, error !] \n", mux);
        return false;
    }
    const MuxLayout& layout = kMuxes[mux];
    // For a one-bit multiplexer any value but 0 selects input 1; a wider one takes the value as it
    // is.
    layout.bank.Set(layout.field, layout.field.bits.Width() == 1 ? value != 0 : value);
    return true;
}

bool HalAudSrcSetRate(Rate rate) {
    // Only the base rates have a code: 48 kHz is written as 3, and 44 kHz is refused.
    const std::optional<u32> index = BaseRateIndex(rate);
    if (!index) {
        CamOsPrintf("[AUDIO HAL]HalAudSrcSetRate - ERROR SRC Sample Rate errors [%s ## %d] \n", __func__, __LINE__);
        return false;
    }
    kCoreBank.Set(kConverterRate, *index);
    return true;
}

bool HalAud2Hdmi(bool on) {
    if (on) {
        kCoreBank.Play(kHdmiOn);
    } else {
        // Only the enable bit is cleared; the other fields are written again when the output is
        // next switched on.
        kCoreBank.Set(kHdmiEnable, false);
    }
    return true;
}

}  // namespace vemo::audio
