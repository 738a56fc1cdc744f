// /proc/jpd, which exists while there is a device.
#pragma once

#include <vemo/jpd.h>

namespace vemo::jpd {

void JpdProcInit(JpdDevice& device);
void JpdProcDeInit(JpdDevice& device);

}  // namespace vemo::jpd
