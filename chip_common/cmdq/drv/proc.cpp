#include "cmdq/drv/proc.h"

#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "cmdq/drv/diagnosis.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/ring_dump.h"
#include "cmdq/drv/statistics.h"
#include "cmdq/hal/debug.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

constexpr size_t kMostWrittenBytes = 11;

// The selection that stands for all of the command memory, and the number that is written to choose it.
constexpr u32 kRawDump = kCmdqEngineCount;
constexpr s64 kRawDumpRequest = 100;

// The numbers by which the log tells the making of the directory from its removal.
constexpr int kCreatedMark = 822;
constexpr int kRemovedMark = 876;

// What the bits written to "irqevt" mask, from the lowest on.
constexpr std::array<u16, 4> kMaskableTimeouts = {
    kCmdqStatusPollNotEqualTimeout,
    kCmdqStatusPollEqualTimeout,
    kCmdqStatusWaitTimeout,
    kCmdqStatusWriteTimeout,
};

constinit Slot<ProcDirectory> gDirectory;
// The engine that "dumpcmd" and "dumpall" show, or kRawDump.
constinit u32 gCmdqDumEngine = 0;

// Every entry that can be written takes one number, from the first bytes of a write, and hands it to `take`. A writer
// that goes on with the rest would print a line for each piece of a long text: the lines go through `printer`, the
// limit of the file's writer.
long WriteNumber(const CamUserMemory* buffer, size_t size, Radix radix, Printer printer,
                 void (*take)(s64 number, Printer printer)) {
    const UserText<kMostWrittenBytes> text(buffer, size);
    if (!text) {
        return -CAM_EFAULT;
    }
    if (const std::optional<s64> number = ParseLeadingNumber(text.View(), radix)) {
        take(*number, printer);
    } else {
        VEMO_PRINT(printer, ": %s is not in hex or decimal form.\n", text.CStr());
    }
    return static_cast<long>(text.BytesCopied());
}

void ShowDebugLevel(PageWriter& page) {
    page.Printf("0:disbale 1: lv1 2:lv2 4:lv3 7:all\n");
    page.Printf("dbglvl = 0x%08x\n", gCmdqDbgLvl.Get());
}

void SetDebugLevel(s64 level, Printer) {
    gCmdqDbgLvl.Set(static_cast<u32>(level));
}

long WriteDebugLevel(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return WriteNumber(buffer, size, Radix::FromPrefix, printer, SetDebugLevel);
}

void LogEveryCurrentCommand(PageWriter&) {
    CMDQ_DUMP_LIMITS(limits);
    LogCurrentCommands(limits);
}

void DumpSelection(PageWriter& page, void (*logEngine)(const CmdqPrivData&, DumpLimits&), DumpLimits& limits) {
    const u32 selection = gCmdqDumEngine;
    if (selection == kRawDump) {
        ShowCommandMemory(page);
    } else if (const CmdqPrivData* context = FindContext(selection)) {
        logEngine(*context, limits);
    }
}

void DumpLastKick(PageWriter& page) {
    CMDQ_DUMP_LIMITS(limits);
    DumpSelection(page, LogLastKick, limits);
}

void DumpWholeRing(PageWriter& page) {
    CMDQ_DUMP_LIMITS(limits);
    DumpSelection(page, LogWholeRing, limits);
}

void SelectDump(s64 number, Printer printer) {
    if (number == kRawDumpRequest) {
        gCmdqDumEngine = kRawDump;
    } else if (number >= 0 && number < kCmdqEngineCount) {
        gCmdqDumEngine = static_cast<u32>(number);
    } else {
        VEMO_PRINT(printer, "[CMDQ]CMDQ num is ill(%lu)\n", static_cast<unsigned long>(number));
    }
}

long SelectLastKickDump(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return WriteNumber(buffer, size, Radix::FromPrefix, printer, SelectDump);
}

long SelectWholeRingDump(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return WriteNumber(buffer, size, Radix::FromPrefix, printer, SelectDump);
}

void ShowInterruptMasks(PageWriter& page) {
    ForEachUsedContext([&page](const CmdqPrivData& context) {
        page.Printf("[CMDQ_%d] IrqMask: %04x\n", context.engine, HAL_CMDQ_GetISRMSK(context.engine));
    });
    page.Printf("[CMDQ_%d] echo cmdqId Mask (0x1:poll neq 0x2:poll eq 0x4:wait 0x8:write)\n", gCmdqDumEngine);
}

void MaskTimeouts(s64 choice, Printer) {
    u16 masked = 0;
    for (size_t bit = 0; bit < kMaskableTimeouts.size(); ++bit) {
        if ((choice >> bit & 1) != 0) {
            masked |= kMaskableTimeouts[bit];
        }
    }
    ForEachUsedContext([masked](CmdqPrivData& context) {
        SetInterruptMask(context, Merge(context.interruptMask.Load(), masked, kCmdqStatusErrorMask));
    });
}

void ShowAllStatistics(PageWriter& page) {
    ForEachUsedContext([&page](const CmdqPrivData& context) { ShowStatistics(page, context, gCmdqDumEngine); });
}

long WriteInterruptMasks(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return WriteNumber(buffer, size, Radix::Hex, printer, MaskTimeouts);
}

void ClearStatistics(s64 engine, Printer printer) {
    if (const CmdqPrivData* context = FindContext(Saturate<s32>(engine))) {
        VEMO_PRINT(printer, "[CMDQ_%d] Reset cmdq statistics.\n", context->engine);
        DrvCmdqStatClear(context->engine);
    }
}

long WriteStatistics(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return WriteNumber(buffer, size, Radix::Hex, printer, ClearStatistics);
}

// All are read-only by mode, so only root can write.
constexpr ProcEntry kEntries[] = {
    {"dbglvl", kReadOnly, ShowDebugLevel, WriteDebugLevel},
    {"engdump", kReadOnly, ShowContexts},
    {"finalcmd", kReadOnly, LogEveryCurrentCommand},
    {"dumpcmd", kReadOnly, DumpLastKick, SelectLastKickDump},
    {"irqevt", kReadOnly, ShowInterruptMasks, WriteInterruptMasks},
    {"stat", kReadOnly, ShowAllStatistics, WriteStatistics},
    {"dumpall", kReadOnly, DumpWholeRing, SelectWholeRingDump},
};

}  // namespace

void CmdqProcInit() {
    if (gDirectory) {
        return;
    }
    CamOsPrintf("%s %d\n", __func__, kCreatedMark);
    if (!gDirectory.Emplace().Create("cmdq")) {
        CamOsPrintf("[CMDQ]can not create proc\n");
        gDirectory.Reset();
        return;
    }
    gDirectory->Add(kEntries);
}

void CmdqProcDeInit() {
    if (gDirectory) {
        CamOsPrintf("%s %d\n", __func__, kRemovedMark);
        gDirectory.Reset();
    }
}

}  // namespace vemo::cmdq
