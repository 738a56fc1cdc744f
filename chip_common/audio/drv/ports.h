// The I2S interfaces, the digital microphone and the converter, as the devices use them.
#pragma once

#include "audio/drv/card.h"

namespace vemo::audio {

struct PortConfig {
    bool tdm;
    ClockRole role;
    u32 format;
    SlotWidth width;
    u32 masterClock;
    u16 channels;
    Rate rate;
    bool ownClockWires;
    const I2sPrivateConfig* privateConfig;
};

void ResetI2sInterfaces();
// Every step is tried, and the result is whether all of them worked.
bool DrvAudConfigI2s(I2sInterfaceId id, const PortConfig& config);
bool DrvAudEnableI2s(I2sInterfaceId id, bool on);

bool DrvAudConfigDigMicParam(u16 channels, u32 rateHz);
bool DrvAudDigMicEnable(bool on);

// The rate at which the converter hands the played signal back for echo cancellation.
bool DrvAudConfigAecParam(u32 rateHz);

}  // namespace vemo::audio
