/*
 * Marks where the driver's data, zeroed data and code begin.
 */
#include "image.h"

namespace vemo::host {

// The nonzero value keeps this marker out of the zeroed section.
char gDataBegin = 1;
char gZeroedBegin;

void CodeBegin() {}

}  // namespace vemo::host
