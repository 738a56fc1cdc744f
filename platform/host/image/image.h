// A kernel gives a module fresh globals at each load. A host program gets the same by copying them back: the linker
// keeps objects in order, so the driver's data lies between the markers of begin.cpp and end.cpp.
#pragma once

namespace vemo::host {

extern char gDataBegin, gDataEnd, gZeroedBegin, gZeroedEnd;

// The driver's code lies between these two in the same way. They are never called.
void CodeBegin();
void CodeEnd();

// Gives every global of the driver the value that it had when the program started.
void ResetDriverGlobals();

}  // namespace vemo::host
