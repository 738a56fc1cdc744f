// Handing the queued commands to the engine, or taking them back. Thread context.
#pragma once

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// These answer the number of commands fired, or -1.
s32 KDrvCmdqKickOfftCommand(CmdqPrivData& context);
s32 KDrvCmdqKickOfftCommandByTag(CmdqPrivData& context);
// Takes no lock, and fires the ring even in force mode.
s32 KDrvCmdqKickOfftCommandByRiu(CmdqPrivData& context);

void KDrvAbortCmdqCommand(CmdqPrivData& context);

}  // namespace vemo::cmdq
