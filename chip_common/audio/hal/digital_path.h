// The way between the DMA channels and the ports: multiplexers, gain stages and the sample-rate converter.
#pragma once

#include "audio/hal/rate.h"

namespace vemo::audio {

// Digital gain stages.
enum Dpga : u32 {
    kReader1Gain,
    kReader2Gain,
    kAdcLeftGain,
    kAdcRightGain,
    kConverterGain,
    kSecondAdcGain,
    kI2sOutGain,
    kDpgaCount,
};

enum Mux : u32 {
    kReader1Mux,
    kReader2Mux,
    kReader1RouteMux,
    kReader2RouteMux,
    kAdcMux,
    kWriter1Mux,
    kWriter2Mux,
    kI2sMux,
    kAuxiliaryMux,
    kI2sOutMux,
    kDacLeftMux,
    kDacRightMux,
    kMuxCount,
};

bool HalAudDpgaCtrl(Dpga dpga, bool enable, bool muteToZero, bool fade);
// In dB. A stage with one channel takes the other's too, and does nothing.
bool HalAudDpgaSetGain(Dpga dpga, s8 gain, u32 channel);
bool HalAudDpgaSetGainOffset(Dpga dpga, s32 offset, u32 channel);
bool HalAudDpgaSetGainFading(Dpga dpga, u8 fading, u32 channel);

bool HalAudSetMux(Mux mux, u8 value);
bool HalAudSrcSetRate(Rate rate);
bool HalAud2Hdmi(bool on);

}  // namespace vemo::audio
