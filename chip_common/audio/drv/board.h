// What the board around the audio block is like: its device-tree settings, its clock and its amplifiers.
#pragma once

#include <vemo/types.h>

namespace vemo::audio {

// The first call also takes the clock and the amplifiers' GPIOs, which are kept until ReleaseBoard.
void DrvAudApiDtsInit();
void ReleaseBoard();

u32 DmaIrqNumber();

void DrvAudApiAoAmpCtrlInit();
// On for 1, and off for anything else. False for an amplifier that cannot exist.
bool DrvAudApiAoAmpEnable(u32 enable, u32 amplifier);

}  // namespace vemo::audio
