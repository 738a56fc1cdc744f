#include "cmdq/drv/ring_dump.h"

#include "cmdq/drv/diagnosis.h"
#include "cmdq/drv/pool.h"
#include "cmdq/drv/statistics.h"
#include "cmdq/hal/debug.h"
#include "cmdq/hal/trace.h"

#define CMDQ_DECODED(text) "\t\033[32m        %10s" text "\033[m\n"

namespace vemo::cmdq {
namespace {

constexpr u32 kRawDumpBytes = 0x100000;
// All that "stat" shows of kBufferReadIndex.
constexpr Bits kShownReadIndex{16, 18};

// Where a dump's lines go. A reader who may read the kernel log sees the whole dump there.
struct DumpPrinters {
    explicit DumpPrinters(DumpLimits& limits) {
        if (!CamReaderSeesKernelLog()) {
            heading = Printer(limits.heading);
            commands = Printer(limits.commands);
            leftOut = Printer(limits.leftOut);
        }
    }

    Printer heading = Printer::kPlain;
    Printer commands = Printer::kPlain;
    Printer leftOut = Printer::kPlain;
};

// Answers whether the command's line was printed.
bool LogCommand(Command command, const DumpPrinters& printers) {
    return KDrvCmdqAnalysisCrashCommand(command, true, printers.commands);
}

void LogLeftOut(u32 leftOut, u32 count, const DumpPrinters& printers) {
    if (leftOut != 0) {
        VEMO_PRINT(printers.leftOut,
                   "[CMDQ]%u of %u commands left out by the rate limit; a reader with CAP_SYSLOG sees them all\n",
                   leftOut, count);
    }
}

void LogCommands(const Ring& ring, u32 first, u32 count, const DumpPrinters& printers) {
    u32 leftOut = 0;
    ring.Visit(first, count,
               [&leftOut, &printers](BusAddr, Command command) { leftOut += LogCommand(command, printers) ? 0 : 1; });
    LogLeftOut(leftOut, count, printers);
}

void ShowDecoded(PageWriter& page, Command command) {
    const char* name = NameOf(command.GetOpcode());
    switch (command.GetOpcode()) {
    case Opcode::Write:
        page.Printf(CMDQ_DECODED(" - Bank 0x%04x Offset 0x%02x = 0x%04x & ~(0x%04x) "), name, BankNumberOf(command),
                    RegisterIndexOf(command), command.value, command.ignoredBits);
        break;
    case Opcode::Wait:
        page.Printf(CMDQ_DECODED(" - Trigger Bus 0x%04x"), name, command.ignoredBits);
        break;
    case Opcode::PollEqual:
    case Opcode::PollNotEqual:
        page.Printf(CMDQ_DECODED(" - Bank 0x%04x Offset 0x%02x == 0x%04x & ~(0x%04x) "), name, BankNumberOf(command),
                    RegisterIndexOf(command), command.value, command.ignoredBits);
        break;
    default:
        page.Printf(CMDQ_DECODED(""), name);
        break;
    }
}

void ShowCommandsOf(PageWriter& page, const Ring& ring, const Kick& kick, u32 label) {
    const u32 first = ring.SlotAt(kick.writeAddress) + ring.SlotCount() - kick.commands;
    ring.Visit(first, kick.commands, [&page, label](BusAddr address, Command command) {
        page.Printf("\t[CMDQ_%d]" CMDQ_MAGENTA("Command[0x%08x]: %04x, %04x, %04x, %04x ") "\n", label,
                    ShownBusAddress(address), command.OperationHigh(), command.OperationLow(), command.value,
                    command.ignoredBits);
        ShowDecoded(page, command);
    });
}

u32 DepthOf(const Ring& ring) {
    return ring.SlotAt(ring.End());
}

// Newest first, since the ring only still holds the commands of the latest ones.
void ShowKicks(PageWriter& page, const Ring& ring, const Statistics& statistics, u32 label) {
    constexpr u32 kLength = Statistics::kHistoryLength;
    u32 commandsSince = 0;
    for (u32 age = 1; age <= kLength; ++age) {
        const u32 index = (statistics.cursor + kLength - age) % kLength;
        const Kick kick = statistics.history[index];
        page.Printf("    [%d]: 0x%08x -> %6d cmds @ %u.%u\n", index, ShownBusAddress(kick.writeAddress), kick.commands,
                    kick.time.seconds, kick.time.nanoseconds);
        if (kick.commands == 0) {
            continue;
        }
        commandsSince += kick.commands;
        if (commandsSince > DepthOf(ring)) {
            page.Printf("\t" CMDQ_MAGENTA(" - Buffer has been overwritten - ") "\n");
        } else {
            ShowCommandsOf(page, ring, kick, label);
        }
    }
}

}  // namespace

void LogLastKick(const CmdqPrivData& context, DumpLimits& limits) {
    const Ring ring = context.ring;
    const Progress progress = context.progress;
    if (!ring.Exists()) {
        return;
    }
    const DumpPrinters printers(limits);
    if (!progress.bFirstFireDone) {
        VEMO_PRINT(printers.heading, "[CMDQ]CMDQ(%d) no fire yet\n", context.engine);
        return;
    }
    const u32 first = progress.previousFire != 0 ? ring.SlotAt(AddressOfLine(progress.previousFire)) : 0;
    LogCommands(ring, first, ring.Distance(first, ring.SlotAt(AddressOfLine(progress.fire))), printers);
}

void LogWholeRing(const CmdqPrivData& context, DumpLimits& limits) {
    const Ring ring = context.ring;
    if (!ring.Exists()) {
        return;
    }
    const DumpPrinters printers(limits);
    VEMO_PRINT(printers.heading, "[CMDQ(%d)]show all-area,[pVirStartBufwrite=(0x%x)] [pVirEndBufwrite=(0x%x)] \n",
               context.engine, ShownKernelAddress(ring.Slots().data()),
               ShownKernelAddress(&ring.Slots()[DepthOf(ring)]));
    LogCommands(ring, 0, ring.SlotCount(), printers);
}

void LogCurrentCommands(DumpLimits& limits) {
    const DumpPrinters printers(limits);
    u32 leftOut = 0;
    u32 count = 0;
    ForEachUsedContext([&](const CmdqPrivData& context) {
        leftOut += LogCommand(ReadCurrentCommand(context.engine), printers) ? 0 : 1;
        ++count;
    });
    LogLeftOut(leftOut, count, printers);
}

void ShowCommandMemory(PageWriter& page) {
    const CmdqPrivData* context = FindContext(0);
    const CommandMemory ring = context != nullptr ? context->memory : CommandMemory{};
    if (ring.size == 0) {
        return;
    }
    const CommandMemory block = PoolMemory();
    const CommandMemory rest = block.After(ring.bus - block.bus);
    const std::span commands(reinterpret_cast<const Command*>(rest.virt),
                             std::min(rest.size, kRawDumpBytes) / kCmdqCommandBytes);

    page.Printf("[CMDQ_all]" CMDQ_MAGENTA("pCmdPoint: %08x, size: %08x ") "\n", ShownKernelAddress(rest.virt),
                kRawDumpBytes);
    for (u32 index = 0; const Command& command : commands) {
        page.Printf("[CMDQ_all]" CMDQ_MAGENTA("Command[%d]: %04x, %04x, %04x, %04x ") "\n", index++,
                    command.ignoredBits, command.value, command.OperationLow(), command.OperationHigh());
    }
}

void ShowStatistics(PageWriter& page, const CmdqPrivData& context, u32 label) {
    const Ring ring = context.ring;
    if (!ring.Exists()) {
        return;
    }
    const Statistics& statistics = gDrvCmdqStatInfo[context.engine];
    const RingPointers pointers = PointersOf(context);
    const u32 buffer = HAL_CMDQ_Buff_Read_Pointer(context.engine);

    page.Printf("[CMDQ_%d]\n", context.engine);
    page.Printf("  Kick History: (curr-max):(%d-%d)\n", statistics.cursor, Statistics::kHistoryLength);
    page.Printf("    - buffer depth: %d cmds\n", DepthOf(ring));
    page.Printf("    - s,e,w,r: 0x%08x, 0x%08x, 0x%08x, 0x%08x\n", ShownBusAddress(pointers.start),
                ShownBusAddress(pointers.end), ShownBusAddress(pointers.write), ShownBusAddress(pointers.read));
    page.Printf("    - sram w,r: %03d, %03d\n", kBufferWriteIndex.Get(buffer), kShownReadIndex.Get(buffer));
    ShowKicks(page, ring, statistics, label);

    page.Printf("  CMD statistics:\n");
    for (size_t category = 0; category < gDrvCmdqCmdStr.size(); ++category) {
        page.Printf("    %10s: %6d\n", gDrvCmdqCmdStr[category], statistics.commandCounts[category]);
    }
}

}  // namespace vemo::cmdq
