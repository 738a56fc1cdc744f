// The commands in the rings, for /proc/cmdq. An engine without a ring is skipped.
#pragma once

#include "base/page_writer.h"
#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// These write to the kernel log. A reader who may read the kernel log (CAP_SYSLOG, judged by the file's opener) gets
// every line; for other readers the lines go through the rate limit, and a dump that it cut ends with a line that
// counts the commands left out.
void LogLastKick(const CmdqPrivData& context);
void LogWholeRing(const CmdqPrivData& context);
// The command that each engine in use is executing.
void LogCurrentCommands();

// Up to 1 MiB of the command memory from the ring of engine 0 on, undecoded.
void ShowCommandMemory(PageWriter& page);

// The last kick-offs with their commands, whose lines bear the number `label`, and the counters.
void ShowStatistics(PageWriter& page, const CmdqPrivData& context, u32 label);

}  // namespace vemo::cmdq
