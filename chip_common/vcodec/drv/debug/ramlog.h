// The log that the firmware keeps in the common memory. Reading /sys/venc/ramlog prints it to the kernel log; writing
// anything switches a thread on or off that prints each new record.
#pragma once

namespace vemo::vcodec {

// After each load of the firmware.
void create_ramlog();
// One of these two comes before the common memory is freed. The first keeps a copy for later reads.
void ramlog_release_mem();
void RamlogForgetLiveArea();
// At removal, once the codec's own sysfs directory is gone.
void ramlog_release_sysfs();

}  // namespace vemo::vcodec
