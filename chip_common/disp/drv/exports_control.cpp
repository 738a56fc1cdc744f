// The exported functions for interrupts, register access and debugging.
#include "disp/debug.h"
#include "disp/drv/exports.h"
#include "disp/drv/irq.h"

using namespace vemo;
using namespace vemo::disp;

namespace {

// The interrupt functions come in pairs, but it is the handle that decides between a device and the DMA.

s32 EnableIrq(const Ctx* object, u32 irq, u8 enable, Caller caller = {}) {
    if (object == nullptr) {
        return Fail("Ctx is Null", caller);
    }
    return Report(DrvDispIrqEnable(*object, irq, enable != 0), "Set EnableIrq Fail ", caller);
}

s32 ClearIrq(const Ctx* object, const VemoDispIrqFlag* flag, Caller caller = {}) {
    if (object == nullptr || flag == nullptr) {
        return Fail("Ctx or pstIrqFlag is Null", caller);
    }
    return Report(DrvDispIrqClear(*object, *flag), "Clear Irq Fail ", caller);
}

s32 GetIrqFlag(const Ctx* object, VemoDispIrqFlag* flag, Caller caller = {}) {
    if (object == nullptr || flag == nullptr) {
        return Fail("Ctx or pstIrqFlag is Null", caller);
    }
    return Report(DrvDispIrqGetFlag(*object, *flag), "Get IrqFlag Fail", caller);
}

s32 GetIrq(const Ctx* object, u32* irq, Caller caller = {}) {
    if (object == nullptr || irq == nullptr) {
        return Fail("Ctx or pu32Irq is Null", caller);
    }
    return Report(DrvDispIrqGetIsrNum(*object, *irq), "Get Irq Fail", caller);
}

template <typename Record>
bool QueryAnyObject(Ctx* object, QueryId id, Record record) {
    return MakeCurrent(object) && _DrvDispIfExecuteQuery(object, Query(id, record));
}

bool DrvDispIfSetCmdqInterfaceConfig(CmdqHandOver handOver) {
    return _DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::CmdqHandOver, handOver));
}

}  // namespace

s32 VEMO_DISP_EnableDevIrq(VemoDispHandle device, u32 irq, u8 enable) {
    return EnableIrq(device, irq, enable);
}

s32 VEMO_DISP_EnableDmaIrq(VemoDispHandle dma, u32 irq, u8 enable) {
    return EnableIrq(dma, irq, enable);
}

s32 VEMO_DISP_ClearDevInterrupt(VemoDispHandle device, const VemoDispIrqFlag* flag) {
    return ClearIrq(device, flag);
}

s32 VEMO_DISP_ClearDmaInterrupt(VemoDispHandle dma, const VemoDispIrqFlag* flag) {
    return ClearIrq(dma, flag);
}

s32 VEMO_DISP_GetDevIrqFlag(VemoDispHandle device, VemoDispIrqFlag* flag) {
    return GetIrqFlag(device, flag);
}

s32 VEMO_DISP_GetDmaIrqFlag(VemoDispHandle dma, VemoDispIrqFlag* flag) {
    return GetIrqFlag(dma, flag);
}

s32 VEMO_DISP_GetDevIrq(VemoDispHandle device, u32* irq) {
    return GetIrq(device, irq);
}

s32 VEMO_DISP_GetDmaIrq(VemoDispHandle dma, u32* irq) {
    return GetIrq(dma, irq);
}

s32 VEMO_DISP_GetDevIrqById(u32 deviceId, u32* irq) {
    if (irq == nullptr) {
        return Fail("pu32Irq is Null");
    }
    return Report(DrvDispIrqGetIsrNumByDevId(deviceId, *irq), "Get Irq Fail");
}

s32 VEMO_DISP_SetRegAccessConfig(VemoDispHandle object, const VemoDispRegAccessConfig* config) {
    if (object == nullptr || config == nullptr) {
        return Fail("Ctx or pstRegAccessCfg is Null");
    }
    return Report(QueryAnyObject(object, QueryId::RegAccess, _DrvDispIfTransRegAccessToHal(*config)),
                  "Device SetRegAccess Fail ");
}

s32 VEMO_DISP_SetRegFlipConfig(VemoDispHandle object, const VemoDispRegFlipConfig* config) {
    if (object == nullptr || config == nullptr) {
        return Fail("Ctx or pstRegFlipCfg is Null");
    }
    return Report(QueryAnyObject(object, QueryId::RegFlip, _DrvDispIfTransRegFlipToHal(*config)),
                  "Device SetRegFlip Fail ");
}

s32 VEMO_DISP_SetRegWaitDoneConfig(VemoDispHandle object, const VemoDispRegWaitDoneConfig* config) {
    if (object == nullptr || config == nullptr) {
        return Fail("Ctx or pstRegWaitDoneCfg is Null");
    }
    return Report(QueryAnyObject(object, QueryId::RegWaitDone, _DrvDispIfTransRegWaitDoneToHal(*config)),
                  "Device SetRegWaitDone Fail ");
}

s32 VEMO_DISP_SetCmdqInterface(u32 deviceId, CmdqInterface* cmdq) {
    return Report(DrvDispIfSetCmdqInterfaceConfig({deviceId, cmdq}), "SetCmdqInf Fail ");
}

s32 VEMO_DISP_DbgLevel(const u32* mask) {
    if (mask == nullptr) {
        return Fail("p is Null");
    }
    _gu32DispDbgLevel.Set(*mask);
    return 1;
}
