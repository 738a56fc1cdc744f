// Running a finished command list at start-up, on an engine that nobody has got yet. The engine must exist.
#pragma once

#include "cmdq/command.h"

namespace vemo::cmdq {

// Answers 0 or -1. Thread context.
s32 KDrvCmdqDirectModeEarlyRun(u32 engine, BusAddr list, u32 size);
void KDrvCmdqDirectModeEarlyRunStop(u32 engine);
bool KDrvCmdqEarlyRunIsIdle(u32 engine);

// Sleeps until the engine's early run, if it has one, is over. False after 10 s. The end is logged in the caller's
// name.
bool AwaitEarlyRun(u32 engine, const char* caller = __builtin_FUNCTION());

// Fills in the command that puts the engine's register bridge into byte mode or out of it. Answers 1 or -1.
s32 KDrvCmdqAddByteModeCmd(u32 engine, bool byteMode, u8 command[kCmdqCommandBytes]);

}  // namespace vemo::cmdq
