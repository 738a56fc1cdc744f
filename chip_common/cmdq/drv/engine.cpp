#include "cmdq/drv/engine.h"

#include "cmdq/drv/early_run.h"
#include "cmdq/drv/interrupt.h"
#include "cmdq/drv/poll_timer.h"
#include "cmdq/drv/statistics.h"
#include "cmdq/hal/sequences.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {

constinit std::array<CmdqPrivData, kCmdqEngineCount> gContexts{};

namespace {

constexpr u32 kTimerSetting = 0xFF;
constexpr u32 kRatioSetting = 0x0F;

// In a bus address; the engine takes it from a register of its own.
constexpr u32 kSecondMiuBit = 0x8000'0000;

void QuietenAllEngines() {
    for (u32 engine = 0; engine < kCmdqEngineCount; ++engine) {
        CMDQ_TRACE(kTraceCommands, "cmd%d add:0x%08x dum:0x%08x\n", engine, HAL_CMDQ_Get_Cmdq_RiuAddr(engine),
                   HAL_CMDQ_Get_Dummy2_Register_RiuAddr(engine));
        HAL_CMDQ_SetBank(engine, CAM_BUS_BASE);
        HAL_CMDQ_Clear_IRQByFlag(engine, kCmdqStatusErrorMask);
        HAL_CMDQ_SetISRMSK(engine, kAllInterrupts);
    }
    KDrvCmdqSetEngineNumber(kCmdqEngineCount);
}

// Nothing of the context's last holder survives: neither its ring nor its force flag.
CmdqPrivData* TakeContext(u32 engine, Mode mode) {
    if (engine >= gContexts.size()) {
        return nullptr;
    }
    CmdqPrivData& context = gContexts[engine];
    if (context.bUsed) {
        CamOsPrintf("%s private data have allocated(%d)\n", __func__, engine);
        return nullptr;
    }
    context.engine = engine;
    context.mode = mode;
    context.bForceRIU = false;
    context.memory = {};
    context.ring = {};
    context.progress = {};
    context.errorCallback.Store(nullptr);
    context.bUsed = true;
    return &context;
}

void EnableTimeoutInterrupt(CmdqPrivData& context) {
    HAL_CMDQ_Reset_Soft_Interrupt(context.engine);
    HAL_CMDQ_Clear_IRQByFlag(context.engine, kCmdqStatusErrorMask);
    SetInterruptMask(context, HAL_CMDQ_GetTimeout_Mask());
}

bool RequestInterrupt(CmdqPrivData& context, u32 number) {
    CamOsPrintf("CMDQ - IRQ Request %d \r\n", number);
    CamOsSnprintf(context.irqName.data(), context.irqName.size(), "cmdq%d", context.engine);
    if (context.irq.Emplace().Request(number, HandleStatusInterrupt, context.irqName.data(), &context) != 0) {
        CamOsPrintf("CMDQ request irq(%d) fail#\n", number);
        context.irq.Reset();
        return false;
    }
    return true;
}

bool StartUp(CmdqPrivData& context, u32 irqNumber) {
    if (!PrepareEngine(context.engine, context.mode)) {
        return false;
    }
    KDrvCMDQSetTimerRatio(context.engine, kTimerSetting, kRatioSetting);
    EnableTimeoutInterrupt(context);
    return RequestInterrupt(context, irqNumber);
}

}  // namespace

CmdqPrivData* KDrvCmdqInit(u32 engine, bool direct) {
    if (std::ranges::none_of(gContexts, &CmdqPrivData::bUsed)) {
        QuietenAllEngines();
    }
    const u32 clockMhz = ReadEngineClock(engine);
    CMDQ_TRACE(kTraceCommands, "%s cmdq%d get clk=%d \n", __func__, engine, clockMhz);

    CmdqPrivData* context = TakeContext(engine, direct ? Mode::Direct : Mode::Ring);
    if (context == nullptr) {
        CamOsPrintf("%s priv data error(%d-%d)\n", __func__, engine, direct);
        return nullptr;
    }
    // The engine itself is left alone for now, since it may still be in its early run.
    ScopeExit giveBack([context] { context->bUsed = false; });

    const s32 irqNumber = DrvCmdqGetIrqNum(engine);
    if (irqNumber < 0) {
        CamOsPrintf("%s, cmdq_%d get irq fail\n", __func__, engine);
        return nullptr;
    }
    if (!AwaitEarlyRun(engine)) {
        return nullptr;
    }
    giveBack.Cancel();

    if (!StartUp(*context, static_cast<u32>(irqNumber))) {
        KDrvRelesaeCmdqService(*context);
        return nullptr;
    }
    DrvCmdqStatClear(engine);
    return context;
}

s32 KDrvCmdqSetBufInfo(CmdqPrivData* context) {
    if (context == nullptr) {
        CamOsPrintf("%s priv data error\n", __func__);
        return kFailed;
    }
    const CommandMemory& memory = context->memory;
    const u32 engine = context->engine;
    if (memory.size == 0) {
        CamOsPrintf("%s priv CMDQ buffer empty\n", __func__);
        return kFailed;
    }
    if (engine >= kCmdqEngineCount) {
        CamOsPrintf("%s IPid is ill(%d)\n", __func__, engine);
        return kFailed;
    }

    const Ring ring(BusAddr{Raw(memory.bus) & ~kSecondMiuBit},
                    {reinterpret_cast<Command*>(memory.virt), memory.size / kCmdqCommandBytes});
    context->ring = ring;
    context->progress = {};

    HAL_CMDQ_Set_MIU_SELECT(engine, (Raw(memory.bus) & kSecondMiuBit) != 0 ? 1 : 0);
    HAL_CMDQ_Set_Start_Pointer(engine, LineOf(ring.Start()));
    HAL_CMDQ_Set_End_Pointer(engine, LineOf(ring.End()));
    HAL_CMDQ_Write_Pointer(engine, LineOf(ring.Start()));
    HAL_CMDQ_Reset(engine);
    CMDQ_TRACE(kTraceCommands, "set cmd%d buffer from 0x%08x to 0x%08x\n", engine, Raw(ring.Start()), Raw(ring.End()));
    return kOk;
}

void KDrvRelesaeCmdqService(CmdqPrivData& context) {
    SetInterruptMask(context, kAllInterrupts);
    context.bUsed = false;
    if (context.irq) {
        CamOsPrintf("CMDQ - IRQ Free %d \r\n", context.irq->Number());
        context.irq.Reset();
    }
    HAL_CMDQ_Stop(context.engine);
    context.forbiddenTags.Clear();
    DrvCmdqStatClear(context.engine);
}

bool PrepareEngine(u32 engine, Mode mode) {
    HAL_CMDQ_Enable(engine);
    HAL_CMDQ_Reset(engine);
    if (!HAL_CMDQ_Set_Mode(engine, mode)) {
        CamOsPrintf(CMDQ_MAGENTA("CMDQ Set Mode FAIL!!") "\n");
        return false;
    }
    return true;
}

void KDrvCmdqResetEngine(CmdqPrivData& context) {
    const Guard guard(context.lock);
    context.progress = {};
    context.ring.MoveWriteTo(0);
    HAL_CMDQ_Reset(context.engine);

    // The reset may have cut a delay or a timed poll short, before the commands that put these two back.
    RestorePollTimer(context.engine);
    HAL_CMDQ_SetISRMSK(context.engine, context.interruptMask.Load());
}

bool KDrvCmdqIsIdle(CmdqPrivData& context) {
    if (context.bForceRIU) {
        return true;
    }
    const Guard guard(context.lock);
    return HAL_CMDQ_Read_Idle_Done(context.engine);
}

u16 KDrvCmdqReadIrqStatus(CmdqPrivData& context) {
    const Guard guard(context.lock);
    return HAL_CMDQ_Read_Irq_Status(context.engine);
}

void SetInterruptMask(CmdqPrivData& context, u16 mask) {
    context.interruptMask.Store(mask);
    HAL_CMDQ_SetISRMSK(context.engine, mask);
}

void KDrvCmdqSetWeight(const CmdqPrivData& context, u32 weight) {
    HAL_CMDQ_SetWeight(context.engine, weight);
}

u16 KDrvCmdqReadDummyRegister(const CmdqPrivData& context) {
    return HAL_CMDQ_Read_Dummy_Register(context.engine);
}

u32 KDrvGetDummyRegisterRiuAddr(const CmdqPrivData& context) {
    return HAL_CMDQ_Get_Dummy_Register_RiuAddr(context.engine);
}

u32 KDrvCmdqGetAppEventDummyRegAddr(const CmdqPrivData& context) {
    return HAL_CMDQ_Get_Dummy2_Register_RiuAddr(context.engine);
}

void KDrvCmdqSetEngineNumber(u32 count) {
    if (!HAL_CMDQ_Set_Engine_Number(count)) {
        CamOsPrintf("%s Set engine number error, set to max cmdq number:%d\n", __func__, kCmdqEngineCount);
        HAL_CMDQ_Set_Engine_Number(kCmdqEngineCount);
    }
}

void KDrvCMDQSetTimerRatio(u32 engine, u32 timer, u32 ratio) {
    HAL_CMDQ_Set_Timer(engine, timer);
    HAL_CMDQ_Set_Ratio(engine, ratio);
}

void KDrvCmdqResetAll() {
    HAL_CMDQ_Reset_All();
}

void KDrvCmdDbgPause(u32 engine) {
    HAL_CMDQ_Reset2(engine, false);
}

void KDrvCmdDbgContinue(u32 engine) {
    HAL_CMDQ_Reset2(engine, true);
}

s32 KDrvCmdDbgWriteDummy(u32 engine, u16 value) {
    CmdqPrivData* context = FindContext(engine);
    if (context == nullptr) {
        return kFailed;
    }
    const Guard guard(context->lock);
    return HAL_CMDQ_Write_Dummy_Register(engine, value);
}

s32 KDrvCmdDbgReadDummy(u32 engine) {
    CmdqPrivData* context = FindContext(engine);
    if (context == nullptr) {
        return kFailed;
    }
    const Guard guard(context->lock);
    return HAL_CMDQ_Read_Dummy_Register(engine);
}

}  // namespace vemo::cmdq
