/*
 * Powers the analog converters up and down, picks their inputs and sets their gains through the
 * analog bank, with the DAC's output ramps in the port bank. HalAudAtopOpen and HalAudAtopClose
 * check the state of a path and leave the sequence itself to _HalAudAtopSwitch. gFrontEnd records
 * what is open and in use, and so decides when the common power bits change. It is plain shared
 * state and the sequences sleep, so calls that open or close paths must come one at a time, from a
 * context that may sleep.
 */
#include "audio/hal/analog.h"

#include "audio/hal/log.h"
#include "audio/hal/vantor6/banks.h"

namespace vemo::audio {
namespace {

constexpr u32 kAdcSettleMs = 50;
constexpr u32 kDacRampMs = 150;

// The power registers hold power-down bits: 0 is on.
constexpr Reg kPowerRegisters[] = {At(0x06), At(0x16)};
constexpr Field<> kCommonPowerDown{At(0x06), Bits{11, 12}};
constexpr u16 kAdcPowerMask = 0x002D;
// Bit 3 is in the mask above but not in this value, so it is cleared whether the ADCs go on or
// off.
constexpr u16 kAdcPowerDown = 0x0025;
constexpr u16 kMicAmpPowerDown = 0x0180;
constexpr u16 kDacPowerDown = 0x0652;
constexpr Setting kAdcBias[] = {Field<>{At(0x04), Bits{14, 15}}(1), Field<>{At(0x04), Bits{10, 11}}(1)};

// The DAC's output is ramped between ground and its working point, in the port bank.
enum class Ramp : u32 { Off = 0, HoldHigh = 4, Rise = 5, Fall = 6, HoldLow = 7 };
constexpr Field<Ramp> kDacRamps[] = {{At(0x7A), Bits{13, 15}}, {At(0x7C), Bits{13, 15}}};

constexpr Field<> kFirstPairInput{At(0x0A), kLowByte};
constexpr Field<> kSecondPairInput{At(0x18), kLowByte};
constexpr u32 kFromLineIn = 0x00;
constexpr u32 kFromMicrophones = 0x77;

constexpr Reg kSwap = At(0x24);
constexpr u16 kSwapBits = 0x0041;

struct AdcLayout {
    Flag boost;
    Field<> gain;
    Flag micAmpLowRange;
    Field<> micAmpGain;
};

constexpr u32 kAdcsPerPair = 2;
// The first two entries serve the first microphone pair or line-in, the last two the second pair.
// All four ADC gain codes share the register at 0x0C, while the boost and amplifier fields are
// split by pair between 0x10 and 0x1A.
constexpr AdcLayout kAdcs[] = {
    {{At(0x10), Bit(0)}, {At(0x0C), Bits{0, 2}}, {At(0x10), Bit(12)}, {At(0x10), Bits{2, 3}}},
    {{At(0x10), Bit(1)}, {At(0x0C), Bits{4, 6}}, {At(0x10), Bit(13)}, {At(0x10), Bits{4, 5}}},
    {{At(0x1A), Bit(0)}, {At(0x0C), Bits{10, 12}}, {At(0x1A), Bit(12)}, {At(0x1A), Bits{2, 3}}},
    {{At(0x1A), Bit(1)}, {At(0x0C), Bits{13, 15}}, {At(0x1A), Bit(13)}, {At(0x1A), Bits{4, 5}}},
};

// A level is a range bit and a code; the ADC's codes are not in the order of their gains.
struct GainStep {
    bool range;
    u8 code;
};
// Level 0 is code 1 and level 2 is code 0; levels 8 and 9 use codes 6 and 7 again, with the range
// bit set.
constexpr GainStep kAdcSteps[] = {{false, 1}, {false, 2}, {false, 0}, {false, 3}, {false, 4},
                                  {false, 5}, {false, 6}, {false, 7}, {true, 6},  {true, 7}};
// The two lowest levels need the range bit: level 1 is code 1 with it, and level 3 is code 1
// without it.
constexpr GainStep kMicAmpSteps[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}, {false, 2}, {false, 3}};

struct FrontEnd {
    // Line-in and the microphones share this flag, as they share the converters.
    bool adcInUse = false;
    bool dacInUse = false;
    bool isOpen[kAnalogPathCount] = {};
    // While this is null, the DAC powers up and down without switching an amplifier.
    AmplifierCallback switchAmplifier = nullptr;

    bool IsIdle() const { return !adcInUse && !dacInUse; }
};

constinit FrontEnd gFrontEnd;

// The amplifiers' power bits change only for the microphone path; line-in leaves them as they are.
// Only power-up waits, so that the converters have settled before the caller goes on.
void SwitchAdcs(bool on, bool withMicAmps) {
    for (const Reg power : kPowerRegisters) {
        kAnalogBank.Write(power, on ? 0 : kAdcPowerDown, kAdcPowerMask);
    }
    kAnalogBank.Play(kAdcBias);
    if (withMicAmps) {
        for (const Reg power : kPowerRegisters) {
            kAnalogBank.Write(power, on ? 0 : kMicAmpPowerDown, kMicAmpPowerDown);
        }
    }
    if (on) {
        CamOsMsSleep(kAdcSettleMs);
    }
    gFrontEnd.adcInUse = on;
}

void SetRamps(Ramp ramp) {
    for (const Field<Ramp> field : kDacRamps) {
        kPortBank.Set(field, ramp);
    }
}

void SwitchAmplifiers(bool on) {
    for (u32 amplifier = 0; amplifier < kAmplifierCount && gFrontEnd.switchAmplifier != nullptr; ++amplifier) {
        gFrontEnd.switchAmplifier(on, amplifier);
    }
}

// The output is held low before the DAC gets power, then rises for 150 ms. The amplifiers come on
// last, when the ramp is over, so that they do not pass it on.
void PowerDacUp() {
    SetRamps(Ramp::HoldLow);
    kAnalogBank.Write(kPowerRegisters[0], 0, kDacPowerDown);
    SetRamps(Ramp::Rise);
    CamOsMsSleep(kDacRampMs);
    SetRamps(Ramp::Off);
    gFrontEnd.dacInUse = true;
    SwitchAmplifiers(true);
}

// The reverse of PowerDacUp: the amplifiers go off first, and power is cut only after the output
// has had 150 ms to fall.
void PowerDacDown() {
    SwitchAmplifiers(false);
    SetRamps(Ramp::HoldHigh);
    SetRamps(Ramp::Fall);
    CamOsMsSleep(kDacRampMs);
    kAnalogBank.Write(kPowerRegisters[0], kDacPowerDown, kDacPowerDown);
    gFrontEnd.dacInUse = false;
}

// The default arguments are evaluated at the call, so the message names the calling function and
// its line.
bool IsPath(AnalogPath path, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (path >= kAnalogPathCount) {
        CamOsPrintf("[AUDIO HAL]Function - %s # %d - ePath = %d, error !] \n", caller, line, path);
    }
    return path < kAnalogPathCount;
}

const AdcLayout* AdcOf(AdcSelection selection, u32 channel, const char* caller = __builtin_FUNCTION()) {
    // Channels 2 and 3 exist only when both pairs are selected. With the second pair alone,
    // channel 1 gives entry 3.
    if (channel >= (selection == kBothMicPairs ? std::size(kAdcs) : kAdcsPerPair)) {
        CamOsPrintf("[AUDIO HAL]ERROR, Function:%s, ch=%d\n", caller, channel);
        return nullptr;
    }
    return &kAdcs[selection == kSecondMicPair ? kAdcsPerPair + channel : channel];
}

}  // namespace

void HalAudSetAoAmpCb(AmplifierCallback callback) {
    gFrontEnd.switchAmplifier = callback;
}

// Does not look at the other paths, nor at whether this one is open already; HalAudAtopOpen and
// HalAudAtopClose do that.
bool _HalAudAtopSwitch(AnalogPath path, bool on) {
    if (!IsPath(path)) {
        return false;
    }
    if (path != kDacPath) {
        SwitchAdcs(on, path == AUD_ADC_MICIN);
    } else if (on) {
        PowerDacUp();
    } else {
        PowerDacDown();
    }
    gFrontEnd.isOpen[path] = on;
    return true;
}

bool HalAudAtopOpen(AnalogPath path) {
    if (!IsPath(path)) {
        return false;
    }
    // The common power has to return before the first converter is switched on.
    if (gFrontEnd.IsIdle()) {
        kAnalogBank.Set(kCommonPowerDown, 0);
    }
    // Both inputs use the same ADCs, so one path must be closed before the other can open.
    if (path == AUD_ADC_MICIN && gFrontEnd.isOpen[AUD_ADC_LINEIN]) {
        AUDIO_HAL_LOG(
            "[AUDIO HAL]Function - %s # %d - Can't switch to ePath %d when AUD_ADC_LINEIN is active, error !] \n",
            path);
        return false;
    }
    if (path == AUD_ADC_LINEIN && gFrontEnd.isOpen[AUD_ADC_MICIN]) {
        AUDIO_HAL_LOG(
            "[AUDIO HAL]Function - %s # %d - Can't switch to ePath %d when AUD_ADC_MICIN is active, error !] \n", path);
        return false;
    }
    // A second opening is logged but succeeds, and does not repeat the power-up sequence.
    if (gFrontEnd.isOpen[path]) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - ePath %d has been opened before, error !] \n", path);
        return true;
    }
    return _HalAudAtopSwitch(path, true);
}

bool HalAudAtopClose(AnalogPath path) {
    if (!IsPath(path)) {
        return false;
    }
    if (gFrontEnd.isOpen[path]) {
        _HalAudAtopSwitch(path, false);
    }
    // The switch above has already cleared its in-use flag, so closing the last path also cuts the
    // common power. The value 3 sets both power-down bits.
    if (gFrontEnd.IsIdle()) {
        kAnalogBank.Set(kCommonPowerDown, 3);
    }
    return true;
}

void ForgetAnalogUse() {
    gFrontEnd.adcInUse = gFrontEnd.dacInUse = false;
}

bool HalAudAtopSetAdcMux(AdcSelection selection) {
    if (selection > kBothMicPairs) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eAdcPath = %d, error !] \n", selection);
        return false;
    }
    // With both pairs selected this test and the next one pass, so both inputs are written.
    // Line-in exists on the first pair only.
    if (selection != kSecondMicPair) {
        kAnalogBank.Set(kFirstPairInput, selection == kLineIn ? kFromLineIn : kFromMicrophones);
    }
    if (selection == kSecondMicPair || selection == kBothMicPairs) {
        kAnalogBank.Set(kSecondPairInput, kFromMicrophones);
    }
    return true;
}

bool HalAudAtopSetAdcGain(AdcSelection selection, u32 level, u32 channel) {
    if (selection > kBothMicPairs) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eAdcPath = %d, error !] \n", selection);
        return false;
    }
    const AdcLayout* adc = AdcOf(selection, channel);
    if (adc == nullptr) {
        return false;
    }
    if (level >= std::size(kAdcSteps)) {
        CamOsPrintf("[AUDIO HAL]AtopAdcGain - ERROR!! Level too large [%s ## %d] \n", __func__, __LINE__);
        return false;
    }
    kAnalogBank.Set(adc->boost, kAdcSteps[level].range);
    kAnalogBank.Set(adc->gain, kAdcSteps[level].code);
    return true;
}

bool HalAudAtopMicAmpGain(AdcSelection selection, u32 level, u32 channel) {
    if (selection == kLineIn || selection > kBothMicPairs) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eAdcPath = %d, error !] \n", selection);
        return false;
    }
    const AdcLayout* adc = AdcOf(selection, channel);
    if (adc == nullptr) {
        return false;
    }
    if (level >= std::size(kMicAmpSteps)) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - Gain nSel = %d not Support, error !] \n", level);
        return false;
    }
    kAnalogBank.Set(adc->micAmpLowRange, kMicAmpSteps[level].range);
    kAnalogBank.Set(adc->micAmpGain, kMicAmpSteps[level].code);
    return true;
}

bool HalAudAtopSwap(bool on) {
    kAnalogBank.Write(kSwap, on ? kSwapBits : 0, kSwapBits);
    return true;
}

}  // namespace vemo::audio
