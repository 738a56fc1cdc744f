// /proc/khe: the devices and their channels, and requests to the firmware.
#pragma once

#include "base/page_writer.h"
#include "vcodec/drv/codec_device.h"

namespace vemo::vcodec {

// The directory exists while a device is listed. The caller holds g_codec_dev_mutex, and not gtVencProcMutex.
void VencProcInit(CodecDevice& device);
void VencProcDeInit(CodecDevice& device);

// The texts about one device and one channel. `position` is the device's in the list, from 0.
void ShowDeviceSummary(PageWriter& page, const CodecDevice& device, u32 position);
void ShowChannel(PageWriter& page, const CodecChannel& channel, u32 position);

}  // namespace vemo::vcodec
