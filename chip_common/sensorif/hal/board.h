// How the sensor pads are wired, and what the chip demands of a sensor's crop.
#pragma once

#include <vemo/sensor_driver.h>

#include <optional>

namespace vemo::sensorif {

/// -1 and nothing for a pad above 3.
int HalSensorSetI2CMaster(u32 pad, u32 master);
std::optional<u32> HalSensorGetI2CMaster(u32 pad);

u32 HalSensorPatchCropStartX(u32 x);

}  // namespace vemo::sensorif
