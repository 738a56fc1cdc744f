// A picture's way through an instance: parse, start, and read the state. The caller holds the instance's lock.
#pragma once

#include "jpd/drv/device.h"

namespace vemo::jpd {

// Parses the instance's input, and decodes the scans of a progressive picture.
bool ParsePicture(Instance& instance);

// Starts the engine on the parsed picture, into the instance's output. A progressive one is fed to its last word.
bool KApi_JPD_Start_Decode(Instance& instance);

// A JPD_STATE_*.
u32 KApi_JPD_GetEventStatus(Instance& instance);

// Logs the error, keeps it as the instance's, and gives the coefficients back. Answers false.
bool Fail(Instance& instance, Error error);

}  // namespace vemo::jpd
