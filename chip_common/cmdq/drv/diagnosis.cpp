/*
 * Turns engine state and commands into readable text, either for the kernel log or for a node's
 * page. After a time-out, the command registers and the note left in the log registers are both
 * decoded, through the same analysis that dumps use for single commands. Context dumps share
 * ShowContext, which writes to a PageWriter: the node path hands it the reader's page, the log
 * path a small buffer that is then printed. Ring positions mix the driver's own records with a
 * read pointer fetched from the engine at that moment.
 */
#include "cmdq/drv/diagnosis.h"

#include "cmdq/drv/command_log.h"
#include "cmdq/drv/statistics.h"
#include "cmdq/hal/debug.h"
#include "cmdq/hal/trace.h"
#include "cmdq/hal/trigger.h"

namespace vemo::cmdq {
namespace {

constexpr char kHardwareVersion[] = "V1.4";
// KDrvCmdqDumpContext passes this as the format string itself, so it must not contain a percent
// sign.
constexpr char kDumpEnd[] = "-- CMDQ Dump Context ----------------------------------------------------------\n";
// Has to hold what ShowContext writes for one engine. The buffer lies on the stack of whoever asks
// for the dump, so it cannot grow freely.
constexpr u32 kContextTextBytes = 512;
constexpr u32 kTagsPerLine = 16;
constexpr char kDumpedSuffix[] = ":";

// The debug port shows bits of its own in the low half of the opcode.
constexpr u8 kOpcodeDebugBits = 0x0F;

// The default also catches a status without any error, so callers test IsError first, as
// PrintErrorName does.
const char* ErrorNameOf(u16 status) {
    switch (status & kCmdqStatusErrorMask) {
    case kCmdqStatusWaitTimeout:
        return "WAIT_TRIG_TIMEOUT";
    case kCmdqStatusWriteTimeout:
        return "WRITE_TIMEOUT";
    case kCmdqStatusPollEqualTimeout:
        return "POLLEQ_TIMEOUT";
    default:
        return "POLLNEQ_TIMEOUT";
    }
}

void PrintRawCommand(Command command) {
    const u8 opcode = Raw(command.GetOpcode());
    CamOsPrintf("[CMDQ]" CMDQ_MAGENTA("Cmd data = 0x%04X : 0x%04X : 0x%04X : 0x%04X  ") "\n", command.OperationHigh(),
                command.OperationLow(), command.value, command.ignoredBits);
    // The low four bits are removed before the name is looked up and are printed on their own: an
    // opcode byte of 0x23 is named as 0x20, with dbg:3. The mask shown is the stored complement,
    // so 0x0000 means that all bits count.
    CamOsPrintf("[CMDQ]" CMDQ_MAGENTA("Cmd:%s, dbg:%x, adr:%06x, dat:%04x, mask:%04x ") "\n",
                NameOf(static_cast<Opcode>(opcode & ~kOpcodeDebugBits)), opcode & kOpcodeDebugBits, command.Address(),
                command.value, command.ignoredBits);
}

// The padding lines the columns of a dump up.
bool PrintRegisterCommand(Printer printer, const char* name, const char* suffix, const char* padding, Command command) {
    bool printed;
    // The address is split as messages show registers: 0x123456 becomes bank 0x1234, offset 0x2b.
    // Mask is the complement here too.
    VEMO_PRINT_ANSWERING(
        printed, printer, "[CMDQ]" CMDQ_MAGENTA("%s%s%sBank:0x%04x; Offset:0x%02x; Value:0x%04x; Mask:0x%04x") "\n",
        name, suffix, padding, BankNumberOf(command), RegisterIndexOf(command), command.value, command.ignoredBits);
    return printed;
}

bool PrintWait(Printer printer, const char* suffix, Command command) {
    const u32 highestLine = std::bit_width(command.Mask() | 1u) - 1;
    bool printed;
    VEMO_PRINT_ANSWERING(printed, printer, "[CMDQ]" CMDQ_MAGENTA("Wait%s Trigger_Bus Bit [%d] Event [%s]") "\n", suffix,
                         highestLine, HAL_CMDQ_GetTrigEventStr(highestLine));
    return printed;
}

bool AnalyseCommand(Command command, const char* suffix, Printer printer) {
    switch (command.GetOpcode()) {
    case Opcode::Write:
        return PrintRegisterCommand(printer, "Write", suffix, "    ", command);
    case Opcode::Wait:
        return PrintWait(printer, suffix, command);
    case Opcode::PollEqual:
        return PrintRegisterCommand(printer, "Poll eq", suffix, "  ", command);
    case Opcode::PollNotEqual:
        return PrintRegisterCommand(printer, "Poll neq", suffix, " ", command);
    default: {
        bool printed;
        VEMO_PRINT_ANSWERING(printed, printer, "[CMDQ]" CMDQ_MAGENTA("Unknown command") "\n");
        return printed;
    }
    }
}

// The kernel log shows the addresses as they are; a node shows them only to a reader who may see them.
void ShowContext(PageWriter& page, const CmdqPrivData& context, bool forNode) {
    const u32 engine = context.engine;
    // Taken once, so the lines below show one and the same reading of the engine's moving read
    // pointer.
    const RingPointers ring = PointersOf(context);
    const auto bus = [forNode](u32 address) { return forNode ? ShownBusAddress(address) : address; };
    const u32 virt = forNode ? ShownKernelAddress(context.memory.virt) : AddressBits(context.memory.virt);
    page.Printf(" ====================================================== CMDQ #%d ===============\n", engine);
    page.Printf(" Mode: (%d-%d-%d)DRVID(%d-%d)\n", Raw(context.mode), context.bForceRIU, context.bUsed, engine, engine);
    page.Printf(" Basis: miu        size         phyadr -     viradr \n");
    page.Printf("        0x%8x      0x%8x        0x%08X - 0x%08X \n", CAM_BUS_BASE, context.memory.size,
                bus(ring.start), virt);
    page.Printf("s,e,w,r: 0x%08x, 0x%08x, 0x%08x, 0x%08x\n", bus(ring.start), bus(ring.end), bus(ring.write),
                bus(ring.read));
    page.Printf("fire_w,total_cnt,current_cnt: 0x%08x,%d,%d\n", bus(context.progress.fire), context.ring.SlotCount(),
                context.progress.currentCount);
}

void ShowForbiddenTags(PageWriter& page, const ForbiddenTags& tags) {
    page.Printf("-- CMDQ forbidden tag ----------------------------------------------------------\n");
    // A row that begins with 0 ends the listing, while zeros later in a row are printed. With 18
    // tags followed by zeros, the second row shows two tags and fourteen times 0x0. Each pass
    // takes a full row, so the number of entries must be a multiple of kTagsPerLine.
    for (auto rest = tags.Entries(); !rest.empty() && rest.front() != 0; rest = rest.subspan(kTagsPerLine)) {
        page.Printf("forbidden tag=0x%x", rest.front());
        for (const u16 tag : rest.subspan(1, kTagsPerLine - 1)) {
            page.Printf("-0x%x", tag);
        }
        page.Printf("\n");
    }
}

}  // namespace

RingPointers PointersOf(const CmdqPrivData& context) {
    return {
        .start = Raw(context.ring.Start()),
        .end = Raw(context.ring.End()),
        .write = Raw(context.ring.WriteAddress()),
        .read = Raw(AddressOfLine(HAL_CMDQ_Read_Pointer(context.engine))),
    };
}

void PrintErrorName(u32 engine, u16 status) {
    VEMO_LOG_IF(IsError(status), "[CMDQ]cmdq(%d)" CMDQ_MAGENTA(" ERR: %s ") "(0x%08x)\n", engine, ErrorNameOf(status),
                status);
}

// Reports from two sources: the command the engine shows now, raw and decoded, and then the note
// it left in the log registers. If the note cannot be understood, only its heading is printed.
void KDrvCmdqPrintfCrashCommand(const CmdqPrivData& context) {
    const Command current = ReadCurrentCommand(context.engine);
    PrintRawCommand(current);
    KDrvCmdqAnalysisCrashCommand(current, false);

    CamOsPrintf("[CMDQ] Parsing from Debug Log\n");
    if (const std::optional<Command> logged = ReadLoggedCommand(context.engine)) {
        KDrvCmdqAnalysisCrashCommand(*logged, false);
    }
}

// The suffix follows the command's name: a wait from a dump begins "Wait: Trigger_Bus", one that
// timed out "Wait command timeout. Trigger_Bus". An unknown opcode is reported without it.
bool KDrvCmdqAnalysisCrashCommand(Command command, bool fromDump, Printer printer) {
    return AnalyseCommand(command, fromDump ? kDumpedSuffix : " command timeout.", printer);
}

void KDrvCmdqDumpContext() {
    CamOsPrintf("-- Total %d CMDQ HW ----------------------------------------------------\n", kCmdqEngineCount);
    ForEachUsedContext([](const CmdqPrivData& context) {
        // A fresh buffer for each engine, printed before the next one starts, so the size need not
        // grow with the number of engines.
        char text[kContextTextBytes];
        PageWriter page(text);
        ShowContext(page, context, false);
        CamOsPrintf("%s", text);
        CamOsPrintf("bUsed,bFirstFireDone,bForceRIU: %d,%d,%d\n", context.bUsed, context.progress.bFirstFireDone,
                    context.bForceRIU);
        HAL_CMDQ_Print_All(context.engine);
    });
    CamOsPrintf(kDumpEnd);
}

void ShowContexts(PageWriter& page) {
    page.Printf("-- Total %d CMDQ HW Ver:%s---------------------------------------------\n", kCmdqEngineCount,
                kHardwareVersion);
    // All engines go into the one page here, in engine order, with registers and forbidden tags
    // after each context.
    ForEachUsedContext([&page](const CmdqPrivData& context) {
        ShowContext(page, context, true);
        ShowRegisters(page, context.engine);
        ShowForbiddenTags(page, context.forbiddenTags);
    });
    page.Append(kDumpEnd);
}

}  // namespace vemo::cmdq
