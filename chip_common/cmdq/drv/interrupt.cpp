#include "cmdq/drv/interrupt.h"

#include "base/math.h"
#include "base/time.h"
#include "cmdq/drv/diagnosis.h"
#include "cmdq/hal/debug.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

const CmdqPrivData* ContextOfCookie(u32 irq, void* cookie, const char* caller = __builtin_FUNCTION()) {
    VEMO_LOG_IF(cookie == nullptr, "%s cmdq IRQ(%d) Unknow PrivData\n", caller, irq);
    return static_cast<const CmdqPrivData*>(cookie);
}

void ReportTimeout(const CmdqPrivData& context, u16 status) {
    const u32 engine = context.engine;
    PrintErrorName(engine, status);
    KDrvCmdqPrintfCrashCommand(context);

    const RingPointers ring = PointersOf(context);
    const u32 buffer = HAL_CMDQ_Buff_Read_Pointer(engine);
    CamOsPrintf("[CMDQ]dram(s, e, w, r)=(0x%08x, 0x%08x, 0x%08x, 0x%08x) sram(w,r)=(%03d,%03d)\n", ring.start, ring.end,
                ring.write, ring.read, kBufferWriteIndex.Get(buffer), kBufferReadIndex.Get(buffer));
}

void Serve(const CmdqPrivData& context, u32 irq, u16 status) {
    HAL_CMDQ_Clear_IRQByFlag(context.engine, status);
    if (gCmdqDbgLvl.Has(kTraceEvents)) {
        const CamOsTimespec now = TimeOfDay();
        CamOsPrintf("[CMDQ]cmdq%d irq(%d) status(0x%x) time(%u-%u)\n", context.engine, irq, status, now.seconds,
                    now.nanoseconds);
    }
    if (!IsError(status)) {
        return;
    }
    if (const CmdqErrorCallback callback = context.errorCallback.Load()) {
        callback(context.engine);
    }
    ReportTimeout(context, status);
}

}  // namespace

int HandleStatusInterrupt(u32 irq, void* cookie) {
    const CmdqPrivData* context = ContextOfCookie(irq, cookie);
    if (context == nullptr) {
        return CAM_IRQ_NONE;
    }
    Serve(*context, irq, HAL_CMDQ_Read_FinalIrq_Status(context->engine));
    return CAM_IRQ_HANDLED;
}

int HandleSharedStatusInterrupt(u32 irq, void*) {
    for (const CmdqPrivData& context : gContexts) {
        const u16 status = context.bUsed ? HAL_CMDQ_Read_FinalIrq_Status(context.engine) : 0;
        if (status != 0) {
            Serve(context, irq, status);
            return CAM_IRQ_HANDLED;
        }
    }
    return CAM_IRQ_NONE;
}

int HandleHwDummyInterrupt(u32 irq, void* cookie) {
    const CmdqPrivData* context = ContextOfCookie(irq, cookie);
    if (context == nullptr) {
        return CAM_IRQ_NONE;
    }
    HAL_CMDQ_Clear_HwDummy_Register(context->engine);
    CamOsPrintf("HwDummyIsr cmdq(%d)\n", context->engine);
    return CAM_IRQ_HANDLED;
}

}  // namespace vemo::cmdq
