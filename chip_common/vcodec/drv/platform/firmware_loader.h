// Getting the firmware from its file into a running VPU. The caller holds g_codec_dev_mutex; results are 0 or -1.
#pragma once

#include <array>

#include "vcodec/log.h"

extern "C" {
// The module parameter: where to look after g_codec_fw_path.
extern char fw_load_path[128];
}

namespace vemo::vcodec {

extern constinit std::array<char, 128> g_codec_fw_path;
extern constinit bool g_hw_uart_enable;

// Sets up the bridge, and what the boot takes from the device record.
s32 codec_dev_preset();

// A failure leaves the VPU stopped and the device layer as it was found.
s32 codec_load_firmware();

// Prints an error between two lines that make it stand out.
void PrintFramed(LogRow row, const char* line);

}  // namespace vemo::vcodec
