/*
 * Marks where the driver's data, zeroed data and code end.
 */
#include "image.h"

namespace vemo::host {

char gDataEnd = 1;
char gZeroedEnd;

void CodeEnd() {}

}  // namespace vemo::host
