// The audio block as a whole.
#pragma once

namespace vemo::audio {

// Leaves the block powered, with every path, port and channel off. Sleeps.
void HalAudMainInit();
void HalAudMainDeInit();

}  // namespace vemo::audio
