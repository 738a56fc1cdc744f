// What the camera core tells the readers of /dev/isp_fe. These work from start-up on, with or without the core mutex.
#pragma once

#include <vemo/types.h>

namespace vemo::ispmid {

enum AlgoType : u32 { kAlgoAe, kAlgoAwb, kAlgoAf };

void IspmidFrameEvent(u32 channel);
void IspmidReopenEvent(u32 channel);
void IspmidAlgoEvent(u32 channel, u32 type, bool enable);

}  // namespace vemo::ispmid
