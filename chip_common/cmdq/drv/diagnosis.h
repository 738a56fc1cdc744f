// Telling what an engine is doing, or what it was doing when it timed out. Any context; no lock is taken.
#pragma once

#include "base/log.h"
#include "base/page_writer.h"
#include "cmdq/drv/context.h"

namespace vemo::cmdq {

constexpr bool IsError(u16 status) {
    return (status & kCmdqStatusErrorMask) != 0;
}

// Bus addresses, as messages show them. The read pointer is fresh from the engine.
struct RingPointers {
    u32 start;
    u32 end;
    u32 write;
    u32 read;
};

RingPointers PointersOf(const CmdqPrivData& context);

// A command's register, as messages show it.
constexpr u32 BankNumberOf(Command command) {
    return command.Address() >> 8 & 0xFFFF;
}

constexpr u32 RegisterIndexOf(Command command) {
    return (command.Address() & 0xFF) / 2;
}

// These write to the kernel log.
void PrintErrorName(u32 engine, u16 status);
void KDrvCmdqPrintfCrashCommand(const CmdqPrivData& context);
// The command's line: what it does, and that it timed out, unless it is `fromDump`, a command that a dump shows. The
// line goes through `printer`: for a dump whose reader may not read the kernel log, the limit of the file read.
// Answers whether the line was printed.
bool KDrvCmdqAnalysisCrashCommand(Command command, bool fromDump, Printer printer = Printer::kPlain);
void KDrvCmdqDumpContext();

// Much the same as KDrvCmdqDumpContext, for a node.
void ShowContexts(PageWriter& page);

}  // namespace vemo::cmdq
