// The JPEG encoder's files in /proc and sysfs. They are removed before the device that they show.
#pragma once

#include <vemo/jpe.h>

namespace vemo::jpe {

// /proc/jpe, for as long as there is a device.
void JpeProcInit(JpeDevice& device);
void JpeProcDeInit();

// /sys/jpeg, for as long as the node is probed.
void jpe_sys_init(JpeDevice& device);
void jpe_sys_deinit();

}  // namespace vemo::jpe
