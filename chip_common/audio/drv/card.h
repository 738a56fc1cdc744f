// The board description: which of the block's resources make up each logical device.
#pragma once

#include <vemo/audio.h>

#include <span>

#include "audio/hal/analog.h"
#include "audio/hal/digital_path.h"
#include "audio/hal/dma.h"
#include "audio/hal/i2s.h"
#include "audio/hal/pads.h"

namespace vemo::audio {

struct AudMuxSetting {
    Mux mux;
    u8 value;
};

// How a writer puts its frame together, by the channel count that the caller asks for.
struct AudMchBind {
    struct Entry {
        u32 callerChannels;
        u32 frameChannels;
        MchSources sources;
    };

    u32 writer;
    std::span<const Entry> entries;
    MchClock clock;
};

enum I2sInterfaceId : u32 { kI2sIn, kI2sOut, kI2sInterfaceCount };

struct I2sInterface {
    I2sPort port;
    PadGroup pads;
    bool (*configurePrivate)(const I2sPrivateConfig& config);
};

struct AudDevDesc {
    DmaChannel dma;
    std::optional<I2sInterfaceId> i2s = std::nullopt;
    std::optional<AnalogPath> analog = std::nullopt;
    std::span<const AudMuxSetting> routes = {};
    std::span<const AudMuxSetting> i2sRoutes = {};  // set when the port is configured
    std::span<const Dpga> gains = {};

    // Output devices only.
    bool feedsHdmi = false;
    std::optional<Dpga> converterGain = std::nullopt;

    // Input devices only.
    const AudMchBind* binding = nullptr;
    const I2sPrivateConfig* i2sPrivate = nullptr;
    std::optional<AdcSelection> adc = std::nullopt;
    bool digitalMic = false;
    bool usesConverter = false;
};

struct Card {
    std::span<const AudDevDesc, AUD_OUTPUT_DEVICE_COUNT> outputs;
    std::span<const AudDevDesc, AUD_INPUT_DEVICE_COUNT> inputs;
    std::span<const I2sInterface, kI2sInterfaceCount> i2sInterfaces;
    PadGroup digitalMicPads;
};

extern const Card card;

}  // namespace vemo::audio
