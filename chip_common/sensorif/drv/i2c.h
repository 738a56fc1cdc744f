// The I2C traffic of sensors and lens motors. The other register helpers are declared in <vemo/sensor_driver.h>.
#pragma once

#include <vemo/sensor_driver.h>

namespace vemo::sensorif {

/// Gives the handle the operations of the pad's master. -2, with none, when the pad has no master 0-3.
int DrvSensorI2CAttach(u32 pad, I2cHandle& handle);

/// At most kSensorMaxBurst values: bytes, or for the formats with 16-bit data u16 in the CPU's order. 0 or -1.
int WriteRegisterBurst(u32 master, u32 slave, u16 reg, const u8* data, u32 count, SensorI2cFormat format);

}  // namespace vemo::sensorif
