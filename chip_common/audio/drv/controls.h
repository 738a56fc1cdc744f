// The routes, paths and gains around the channels, which need no state above the register layer.
#pragma once

#include <vemo/audio.h>

#include "audio/drv/board.h"
#include "audio/hal/analog.h"
#include "audio/hal/digital_mic.h"
#include "audio/hal/digital_path.h"
#include "audio/hal/dma.h"

namespace vemo::audio {

inline bool DrvAudSetMux(Mux mux, u8 value) {
    return HalAudSetMux(mux, value);
}

// Picks the converter's input only; the way from there to a writer is set with DrvAudSetMux.
inline bool DrvAudAdcSetMux(AdcSelection selection) {
    return HalAudAtopSetAdcMux(selection);
}

// Has to agree with FrameChannels, which counts half a bound frame when the caller asks for one
// channel.
inline bool DrvAudMonoEnable(DmaChannel dma, bool on) {
    return HalAudDmaMonoEnable(dma, on);
}

inline bool DrvAudDmaSineGen(DmaChannel dma, const AudSineGenConfig& tone) {
    // Any nonzero enable turns the tone on, unlike DrvAudEnableAmp, where only 1 does.
    return HalAudDmaSineGen(dma, tone.enable != 0, tone.frequency, tone.gain);
}

// Sleeps while the path settles.
inline bool DrvAudEnableAtop(AnalogPath path, bool on) {
    // Because of the sleep, neither branch may run under a channel's spin lock.
    return on ? HalAudAtopOpen(path) : HalAudAtopClose(path);
}

inline bool DrvAudEnableHdmi(bool on) {
    return HalAud2Hdmi(on);
}

inline bool DrvAudEnableAmp(u32 enable, u32 amplifier) {
    // The number is passed on unchanged, not as a bool, so 2 still means off.
    return DrvAudApiAoAmpEnable(enable, amplifier);
}

inline bool DrvAudSetAdcGain(AdcSelection selection, u32 level, u32 channel) {
    return HalAudAtopSetAdcGain(selection, level, channel);
}

inline bool DrvAudSetMicAmpGain(AdcSelection selection, u32 level, u32 channel) {
    return HalAudAtopMicAmpGain(selection, level, channel);
}

inline bool DrvAudSetDigMicGain(s8 gain, u32 channel) {
    return HalAudDigMicSetGain(gain, channel);
}

inline bool DrvAudDpgaSetGain(Dpga dpga, s8 decibels, u32 channel) {
    // The gain is signed, so a negative value lowers the level.
    return HalAudDpgaSetGain(dpga, decibels, channel);
}

inline bool DrvAudDpgaSetGainFading(Dpga dpga, u8 fading, u32 channel) {
    return HalAudDpgaSetGainFading(dpga, fading, channel);
}

}  // namespace vemo::audio
