// Finding room in an engine's ring and putting commands into it. The caller holds the engine's lock, unless noted.
#pragma once

#include <span>

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// The free slots if `count` of them, rounded up to even, are free; otherwise 0. In force mode, `count`.
u32 _KDrvCmdqCheckBufferAvail(CmdqPrivData& context, u32 count);

// These two take the lock themselves. The first is the check above, repeated for about 1.5 s.
u32 KDrvCmdqCheckBufferAvail(CmdqPrivData& context, u32 count);
u32 KDrvCmdqGetAvailCmdqNumber(CmdqPrivData& context);

// Whether `count` commands can be inserted, now or within about 1.5 s.
bool HasRoom(CmdqPrivData& context, u32 count);
bool AwaitRoom(CmdqPrivData& context, u32 count);

// There must be room for the commands.
void Insert(CmdqPrivData& context, std::span<const Command> commands);

// Waits for room as AwaitRoom does, then inserts the command; false, with nothing inserted, when no room came free.
bool InsertOne(CmdqPrivData& context, Command command);

// Inserts writes as room comes free, and answers how many it could.
u32 InsertBatch(CmdqPrivData& context, std::span<const CmdqMaskedWrite> writes);
u32 InsertBatch(CmdqPrivData& context, std::span<const CmdqWrite> writes);

}  // namespace vemo::cmdq
