// An upper layer's audio set-up, on the chip model.
#pragma once

#include <vemo/audio.h>

#include "sim/audio.h"
#include "tests/support/board.h"

namespace vemo::test {

struct PcmFormat {
    u32 rate = 48000;
    u16 channels = 2;
    u32 width = AUD_WIDTH_16;
    bool interleaved = true;
    u32 ringBytes = 8192;
    u32 periodBytes = 2048;
};

inline AudPcmConfig PcmConfigOf(PcmFormat format) {
    const sim::Memory::Buffer ring = Board::The().Allocate(format.ringBytes);
    return {.sampleRate = format.rate,
            .width = format.width,
            .channels = format.channels,
            .interleaved = format.interleaved,
            .ring = ring.data(),
            .ringAddress = ring.bus,
            .ringBytes = format.ringBytes,
            .periodBytes = format.periodBytes};
}

inline bool OpenAudioOutput(u32 device, PcmFormat format = {}) {
    const AudPcmConfig config = PcmConfigOf(format);
    return VEMO_AUDIO_ConfigPcmOut(device, &config) == 0 && VEMO_AUDIO_OpenPcmOut(device) == 0;
}

inline bool OpenAudioInput(u32 device, PcmFormat format = {}) {
    const AudPcmConfig config = PcmConfigOf(format);
    return VEMO_AUDIO_ConfigPcmIn(device, &config) == 0 && VEMO_AUDIO_OpenPcmIn(device) == 0;
}

// The first bytes that the model's channel captures; they also make a good stream to play.
inline std::vector<u8> AudioPattern(u32 channel, size_t bytes) {
    std::vector<u8> pattern(bytes);
    for (size_t n = 0; n < bytes; ++n) {
        pattern[n] = sim::Audio::CapturedByte(channel, n);
    }
    return pattern;
}

// Loads the module and powers audio up.
inline sim::Audio& StartAudio(Board& board) {
    sim::Audio& model = board.chip.Get<sim::Audio>();
    board.Load();
    VEMO_AUDIO_Init();
    return model;
}

}  // namespace vemo::test
