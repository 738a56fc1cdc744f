// /proc/audio, and the status of each device that it shows.
#pragma once

#include <vemo/audio.h>

namespace vemo::audio {

struct DeviceStatus {
    bool enabled;
    u32 channels;
    u32 sampleBits;
};

extern DeviceStatus gAudProInfoAoList[AUD_OUTPUT_DEVICE_COUNT];
extern DeviceStatus gAudProInfoAiList[AUD_INPUT_DEVICE_COUNT];

void CreateProcNodes();
void RemoveProcNodes();

}  // namespace vemo::audio
