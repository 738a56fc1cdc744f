// The analog front end: two pairs of ADCs, which take line-in or microphones, and the DAC. Switching a path sleeps.
#pragma once

#include <vemo/types.h>

namespace vemo::audio {

enum AnalogPath : u32 { AUD_ADC_LINEIN, AUD_ADC_MICIN, kDacPath, kAnalogPathCount };
enum AdcSelection : u32 { kLineIn, kFirstMicPair, kSecondMicPair, kBothMicPairs };

constexpr u32 kAmplifierCount = 2;

// Called after the DAC is powered up and before it is powered down, so that the speakers do not pop.
using AmplifierCallback = void (*)(bool on, u32 amplifier);
void HalAudSetAoAmpCb(AmplifierCallback callback);

// Paths are not counted: one close ends any number of opens.
bool HalAudAtopOpen(AnalogPath path);
bool HalAudAtopClose(AnalogPath path);
bool _HalAudAtopSwitch(AnalogPath path, bool on);
void ForgetAnalogUse();

bool HalAudAtopSetAdcMux(AdcSelection selection);
// Levels 0 to 9, and 0 to 5.
bool HalAudAtopSetAdcGain(AdcSelection selection, u32 level, u32 channel);
bool HalAudAtopMicAmpGain(AdcSelection selection, u32 level, u32 channel);
bool HalAudAtopSwap(bool on);

}  // namespace vemo::audio
