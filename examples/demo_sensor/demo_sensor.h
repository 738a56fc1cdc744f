/* A driver for the test board's image sensor, and a pattern for writing one for a real sensor. */
#ifndef DEMO_SENSOR_H
#define DEMO_SENSOR_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum { kDemoSensor1920x1080 = 0, kDemoSensor640x360 = 1, kDemoSensor128x96 = 2 };

/* Registers the sensor on a pad, with two planes for HDR: 0 is the long exposure and 1 the short one. 0 or -1. */
int DemoSensorRegister(u32 pad);

void DemoSensorRelease(u32 pad);

VEMO_END_DECLS

#endif
