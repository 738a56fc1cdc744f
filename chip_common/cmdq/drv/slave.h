// One engine, the host, starting a direct-mode engine on a list and waiting for it. Results are 0 or -1.
#pragma once

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// The list has a line to spare after its last command. The slave must exist.
s32 KDrvCmdqHostControlSlave(CmdqPrivData& host, u8* list, u32 listPhysical, u32 count, u32 slave);
s32 KDrvCmdqHostAddWaitSlaveIdle(CmdqPrivData& host, u32 slave);

}  // namespace vemo::cmdq
