#include "cmdq/drv/kick_off.h"

#include <platform/board.h>
#include <platform/memory.h>

#include "cmdq/drv/diagnosis.h"
#include "cmdq/drv/ring_writer.h"
#include "cmdq/drv/statistics.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

// What the plain and the tagged kick-off do differently.
struct Variant {
    u16 (*readStatus)(u32 engine);
    void (*makeCommandsVisible)(const Ring& ring);
};

// An error only counts when a second look confirms it.
u16 ReadConfirmedStatus(u32 engine) {
    const u16 status = HAL_CMDQ_Read_FinalIrq_Status(engine);
    return IsError(status) ? HAL_CMDQ_Read_FinalIrq_Status(engine) : status;
}

void FlushMemoryPipe(const Ring&) {
    Chip_Flush_MIU_Pipe();
}

void FlushRingFromCache(const Ring& ring) {
    if (ring.Exists()) {
        CamOsMemFlush(ring.Slots().data(), ring.Bytes());
    }
}

constexpr Variant kPlain{ReadConfirmedStatus, FlushMemoryPipe};
constexpr Variant kTagged{HAL_CMDQ_Read_Irq_Status, FlushRingFromCache};

void CheckPointers(CmdqPrivData& context) {
    Ring& ring = context.ring;
    const u32 read = context.progress.hardwareRead;
    if (read == 0 || AddressOfLine(read) >= ring.Start()) {
        return;
    }
    CamOsPrintf(
        "kickoff cmd%d buffer write(0x%08x) bigger than end(0x%08x) or readHw(0x%08x) small than start(0x%08x) \n",
        context.engine, Raw(ring.WriteAddress()), Raw(ring.End()), Raw(AddressOfLine(read)), Raw(ring.Start()));
    CamOsDumpStack();
    ring.MoveWriteTo(ring.SlotAt(ring.End()));
}

// The engine's write pointer cannot stand in the middle of a line.
bool CompleteLine(CmdqPrivData& context) {
    if (!context.ring.EndsMidLine()) {
        return true;
    }
    if (!HasRoom(context, 1)) {
        return false;
    }
    Insert(context, std::array{Command::Nop()});
    return true;
}

// Answers how many commands are fired.
u32 RecordKick(CmdqPrivData& context) {
    Progress& progress = context.progress;
    const BusAddr write = context.ring.WriteAddress();
    progress.previousFire = std::exchange(progress.fire, LineOf(write));
    progress.bFirstFireDone = true;
    DrvCmdqStatKickInfoPut(context.engine, write, progress.currentCount);
    return std::exchange(progress.currentCount, 0);
}

s32 Fire(CmdqPrivData& context, const Variant& variant, const char* caller = __builtin_FUNCTION()) {
    const u32 engine = context.engine;
    CheckPointers(context);
    if (!CompleteLine(context)) {
        CamOsPrintf("%s no more cmdq(%d)\n", caller, engine);
        return kFailed;
    }
    if (const u16 status = variant.readStatus(engine); IsError(status)) {
        CamOsPrintf("%s cmdq(%d) error (0x%08x)\n", caller, engine, status);
        PrintErrorName(engine, status);
        return kFailed;
    }

    const u32 fired = RecordKick(context);
    variant.makeCommandsVisible(context.ring);
    HAL_CMDQ_Write_Pointer(engine, context.progress.fire);
    HAL_CMDQ_Start(engine);
    return static_cast<s32>(fired);
}

void _KdrvCmdqCheckIsAbortTag() {
    CamOsPrintf("%s not suport\n", __func__);
}

}  // namespace

s32 KDrvCmdqKickOfftCommand(CmdqPrivData& context) {
    if (context.bForceRIU) {
        CMDQ_TRACE(kTraceEvents, "%s force mode", __func__);
        return 0;
    }
    const Guard guard(context.lock);
    return Fire(context, kPlain);
}

s32 KDrvCmdqKickOfftCommandByTag(CmdqPrivData& context) {
    if (context.bForceRIU) {
        CMDQ_TRACE(kTraceEvents, "%s force mode", __func__);
        return 0;
    }
    const Guard guard(context.lock);
    _KdrvCmdqCheckIsAbortTag();
    return Fire(context, kTagged);
}

s32 KDrvCmdqKickOfftCommandByRiu(CmdqPrivData& context) {
    return Fire(context, kTagged);
}

void KDrvAbortCmdqCommand(CmdqPrivData& context) {
    if (context.bForceRIU) {
        return;
    }
    const Guard guard(context.lock);
    Progress& progress = context.progress;
    progress.currentCount = 0;
    context.ring.MoveWriteTo(progress.bFirstFireDone ? context.ring.SlotAt(AddressOfLine(progress.fire)) : 0);
}

}  // namespace vemo::cmdq
