// The command queues' debug level, which /proc/cmdq/dbglvl sets.
#pragma once

#include "base/log.h"

namespace vemo::cmdq {

enum TraceBit : u32 {
    kTraceCommands = 1,  // set-up, and every command that is queued
    kTraceWraps = 2,
    kTraceEvents = 4,  // force mode, delays, interrupts and the trigger registers
};

inline constinit LogMask gCmdqDbgLvl;

}  // namespace vemo::cmdq

#define CMDQ_TRACE(bit, ...) VEMO_LOG_IF(gCmdqDbgLvl.Has(bit), __VA_ARGS__)
#define CMDQ_MAGENTA(text) "\033[35m" text "\033[m"
