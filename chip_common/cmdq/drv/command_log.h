// The note that an engine leaves in spare registers before each poll and wait, and reading it back after a time-out.
#pragma once

#include <optional>

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// What VEMO_CMDQ_DatatoLog takes for a poll, in place of an event code.
constexpr u32 kLogPollEqual = 254;
constexpr u32 kLogPollNotEqual = 255;

// The log register's value: the opcode in the low byte and, for a wait, the event in the high byte.
u16 VEMO_CMDQ_DatatoLog(u32 code);

constexpr u32 kPollLogLength = 5;

// These queue the writes, and answer 0 or -1.
s32 LogPoll(CmdqPrivData& context, u32 address, u16 value, u16 mask, bool equal);
s32 LogWait(CmdqPrivData& context, u32 event);

// The poll or wait that the engine noted last, if the note can be understood. Any context.
std::optional<Command> ReadLoggedCommand(u32 engine);

}  // namespace vemo::cmdq
