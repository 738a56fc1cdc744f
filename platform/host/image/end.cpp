#include "image.h"

namespace vemo::host {

char gDataEnd = 1;
char gZeroedEnd;

}  // namespace vemo::host
