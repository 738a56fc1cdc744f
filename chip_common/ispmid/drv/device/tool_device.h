// /dev/ispmid, through which a test tool drives the camera core without an upper layer.
#pragma once

#include <platform/nodes.h>

#include "base/sync.h"

namespace vemo::ispmid {

// Held for the whole of a command or an ioctl, and before the core mutex. It guards all that the test_*.h files keep.
extern constinit Mutex gToolLock;

long ispmid_fwrite(CamFile* file, const CamUserMemory* buffer, size_t size);
long ispmid_ioctl(CamFile* file, u32 command, CamUserMemory* argument);

}  // namespace vemo::ispmid
