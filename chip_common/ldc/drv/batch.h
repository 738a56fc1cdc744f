// Hands an instance's collected writes to a command queue.
#pragma once

#include "ldc/drv/instance.h"

namespace vemo::ldc {

// Queues the writes, the fences and the wait for the block's end. Stops at the first thing that the queue refuses, and
// queues nothing of a buffer that has overflowed or does not fit. May sleep for seconds.
bool SendBatch(const LdcInstance& instance, CmdqInterface& queue);

}  // namespace vemo::ldc
