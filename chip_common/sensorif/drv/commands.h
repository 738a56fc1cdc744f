// What /dev/sensorif does for tools and for bring-up from a shell.
#pragma once

#include <platform/nodes.h>

namespace vemo::sensorif {

void DrvSensorIfUt(const char* line);
long ServeIoctl(CamFile* file, u32 command, CamUserMemory* argument);

}  // namespace vemo::sensorif
