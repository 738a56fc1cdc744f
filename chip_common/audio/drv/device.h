// What the exported functions do to a logical device, once they have found it.
#pragma once

#include "audio/drv/card.h"
#include "audio/drv/proc.h"

namespace vemo::audio {

struct Device {
    const AudDevDesc& desc;
    DeviceStatus& status;
    u32 id;
    const char* caller;  // the exported function, for messages

    bool IsInput() const { return IsWriter(desc.dma); }

    bool ConfigureI2s(const AudI2sConfig& config) const;
    bool ConfigurePcm(const AudPcmConfig& config) const;
    bool Open() const;
    bool Close() const;
    bool Start() const;
    bool Stop() const;
    bool PrepareToRestart() const;

    // Without a fading, the stages keep theirs.
    bool SetGain(s8 gain, u32 channel, std::optional<u8> fading) const;
    bool SetConverterGain(s8 gain, u32 channel) const;
    bool SetAnalogGain(u32 level, u32 channel) const;
};

}  // namespace vemo::audio
