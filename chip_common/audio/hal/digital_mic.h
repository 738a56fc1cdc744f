// The digital-microphone interface.
#pragma once

#include <array>

#include "audio/hal/rate.h"

namespace vemo::audio {

// The bit-clock mode at 8, 16, 32 and 48 kHz.
using BitClockModes = std::array<u8, 4>;

void HalAudDigMicBckMode(BitClockModes modes);
bool HalAudDigMicSetRate(Rate rate);
bool HalAudDigMicSetChannel(u32 count);
bool HalAudDigMicSetGain(s8 gain, u32 channel);
bool HalAudDigMicEnable(bool on);

}  // namespace vemo::audio
