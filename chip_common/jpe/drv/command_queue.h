// What goes into the upper layer's command queue. Both calls fail when it has no room or refuses a command.
#pragma once

#include "jpe/hal/command_list.h"

namespace vemo::jpe {

[[nodiscard]] bool QueueCommands(CmdqInterface& queue, const CommandList& commands);
[[nodiscard]] bool QueueBarrier(CmdqInterface& queue);

}  // namespace vemo::jpe
