// Queueing writes, polls, waits and delays. Each call takes the engine's lock and may sleep until the ring has room.
// A result is 0 or -1 unless noted. In force mode the CPU does the writes at once, and the rest does nothing.
#pragma once

#include <span>

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

s32 KDrvCmdqWriteCommandMask(CmdqPrivData& context, u32 address, u16 value, u16 mask);
s32 KDrvCmdqWriteCommand(CmdqPrivData& context, u32 address, u16 value);

// These two answer how many were queued, which in force mode is none.
u32 KDrvCmdqWriteCommandMaskMulti(CmdqPrivData& context, std::span<const CmdqMaskedWrite> writes);
u32 KDrvCmdqWriteCommandMulti(CmdqPrivData& context, std::span<const CmdqWrite> writes);

s32 KDrvCmdqWriteDummyRegister(CmdqPrivData& context, u16 value);
// These two use the ring even in force mode.
s32 KDrvCmdqWriteDummyCmdForRiu(CmdqPrivData& context, u16 value);
s32 KDrvCmdqDummyCommand(CmdqPrivData& context);

s32 KDrvCmdqPollEqCommandMask(CmdqPrivData& context, u32 address, u16 value, u16 mask, bool equal);
// These two queue their whole sequence or nothing.
s32 KDrvCmdqPollEqCommandMaskByTime(CmdqPrivData& context, u32 address, u16 value, u16 mask, bool equal,
                                    u32 nanoseconds);
s32 KDrvCmdqCmdDelay(CmdqPrivData& context, u32 nanoseconds);

s32 KDrvCmdqWaitCommand(CmdqPrivData& context, u32 event);
s32 KDrvCmdqClearTriggerEvent(CmdqPrivData& context, u16 triggerBits);

// Waits until the next `count` commands are sure to fit, for a caller that would rather queue none than some.
s32 MakeRoom(CmdqPrivData& context, u32 count);

u32 KDrvCmdqGetCurrentCmdqNumber(CmdqPrivData& context);

}  // namespace vemo::cmdq
