// What a sensor driver may ask of the chip's side of its pad.
#pragma once

#include <vemo/sensor_driver.h>

namespace vemo::sensorif {

extern const ISensorIfAPI kSensorServices;

}  // namespace vemo::sensorif
