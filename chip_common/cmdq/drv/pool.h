// The pool that cuts the engines' rings out of one block of command memory. Callers hold the service mutex.
#pragma once

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// Remembers the block, also past a tear-down, and makes one free area of it.
bool BuildPool(CommandMemory block);
bool PoolExists();
CommandMemory PoolMemory();

// Cuts a ring and stores it as `context.memory`. An alignment of 0 becomes 16. Answers 0 or -1.
s32 _VEMO_CMDQ_CmdqServiceAllocBuf(CmdqPrivData& context, CmdqRingRequest& request);

// Takes the engine's ring back, and tears the pool down when it was the last. False when the engine has none.
bool _VEMO_CMDQ_ReleaseBufferArea(const CmdqPrivData& context);

// Tears the pool down, /proc/cmdq included, unless a ring is out.
void _VEMO_CMDQ_CheckToReleaseAllBuffer();

// Logs every area.
void _VEMO_CMDQ_PrintBufferCnt();

}  // namespace vemo::cmdq
