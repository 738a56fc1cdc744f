// The commands in the rings, for /proc/cmdq. An engine without a ring is skipped.
#pragma once

#include "base/page_writer.h"
#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// The rate limits of one file's dumps, which the file's function holds, so that the dumps of one file cut no other
// file's: one for the heading, one for the commands and one for the line that counts those left out.
struct DumpLimits {
    CamOsPrintLimit heading;
    CamOsPrintLimit commands;
    CamOsPrintLimit leftOut;
};

// Defines `name`, the dump limits of the enclosing function, which their counts name.
#define CMDQ_DUMP_LIMITS(name)                                                                   \
    static constinit ::vemo::cmdq::DumpLimits name {                                             \
        CAM_OS_PRINT_LIMIT(__func__), CAM_OS_PRINT_LIMIT(__func__), CAM_OS_PRINT_LIMIT(__func__) \
    }

// These write to the kernel log. A reader who may read the kernel log (CAP_SYSLOG, judged by the file's opener) gets
// every line; for other readers the lines go through `limits`, and a dump that they cut ends with a line that counts
// the commands left out.
void LogLastKick(const CmdqPrivData& context, DumpLimits& limits);
void LogWholeRing(const CmdqPrivData& context, DumpLimits& limits);
// The command that each engine in use is executing.
void LogCurrentCommands(DumpLimits& limits);

// Up to 1 MiB of the command memory from the ring of engine 0 on, undecoded.
void ShowCommandMemory(PageWriter& page);

// The last kick-offs with their commands, whose lines bear the number `label`, and the counters.
void ShowStatistics(PageWriter& page, const CmdqPrivData& context, u32 label);

}  // namespace vemo::cmdq
