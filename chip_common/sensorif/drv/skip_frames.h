// Masking a pad's input for some frames, while its driver reprograms the sensor.
#pragma once

#include <vemo/types.h>

namespace vemo::sensorif {

/// `fps` is plain, or x 1000 from 1000 up. -1 while a skip is pending, and for a pad that feeds no VIF group.
int DrvSensorSetSkipFrame(u32 pad, u32 fps, u32 frames);

/// Ends a pending skip now. Process context.
void CancelSkip(u32 pad);

}  // namespace vemo::sensorif
