// The audio block as a whole.
#pragma once

#include <vemo/types.h>

namespace vemo::audio {

// Leaves the block powered, with every path, port and channel off. Sleeps.
void HalAudMainInit();
void HalAudMainDeInit();

// The converters are powered with their paths, whatever these ask; nothing in the board's tree names them.
constexpr bool HalAudKeepAdcPowerOn(u32) {
    return true;
}
constexpr bool HalAudKeepDacPowerOn(u32) {
    return true;
}

}  // namespace vemo::audio
