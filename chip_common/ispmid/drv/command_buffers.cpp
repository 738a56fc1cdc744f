#include "ispmid/drv/command_buffers.h"

#include <algorithm>

#include "ispmid/drv/index_mode.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kOwnRingFrames = 4;
constexpr u16 kOwnRingAlignment = 32;

constinit s32 g_IspLoaclVemoCmdqAvailableID = kCameraNone;

s32 CameraIspCmdq_GetService() {
    const CmdqRingRequest ring{kOwnRingFrames * DrvIsp_GetCmdqBuffSizePerFrame(), kOwnRingAlignment};
    const s32 id = VEMO_CMDQ_GetFreeId();
    gCore.ownCmdq = id >= 0 ? VEMO_CMDQ_GetSysCmdqService(static_cast<u32>(id), &ring, false) : nullptr;
    if (gCore.ownCmdq == nullptr) {
        ISP_ERROR("[%s] Error, Can't get CmdQ Service!! CmdQ ID = %d\n", "CameraCmdqGetCmdqService", id);
        CamOsPrintf("BUG_ON!! Can't get CmdQ Service for ISP!!");
        if (id >= 0) {
            VEMO_CMDQ_ReleaseId(id);
        }
        return kFailed;
    }
    g_IspLoaclVemoCmdqAvailableID = id;
    ISP_INFO("CmdQ Free ID = %d, IspLocalCmdQHnd = 0x%x\n", id, AddressBits(gCore.ownCmdq));
    return kOk;
}

void CameraIspCmdq_ReleaseService() {
    const s32 id = std::exchange(g_IspLoaclVemoCmdqAvailableID, kCameraNone);
    VEMO_CMDQ_ReleaseSysCmdqService(static_cast<u32>(id));
    VEMO_CMDQ_ReleaseId(id);
    gCore.ownCmdq = nullptr;
}

bool BuildBuffers(CommandBuffers& buffers, const CameraOpenAttr& attr) {
    const u32 halfBytes = DrvIsp_GetCmdqBuffSizePerFrame();
    const u32 count = buffers.halves.size();
    buffers.memory = CameraAllocDmaBuffer(attr.channel, attr.allocator, "ISP_CMDQ", count * halfBytes, Mapping::Cached);
    const DmaBuffer& memory = buffers.memory;
    if (!memory) {
        CamOsPrintf("CameraIspCmdqBuffer_Init Fail by Memory allocate is FAIL; BUG_ON(1)");
        return false;
    }
    memory.Zero();
    buffers.pool = BufPoolInit(count, halfBytes, memory.Physical(), memory.data(), memory.Bus());
    if (!buffers.pool) {
        CamOsPrintf("CameraIspCmdqBuffer_Init Fail by BufPoolInit is NULL; BUG_ON(1)");
        return false;
    }
    buffers.capacity = halfBytes / sizeof(CmdqMaskedWrite);
    for (u32 index = 0; index < count; ++index) {
        BufPoolEntry* buffer = BufPoolGet(buffers.pool);
        buffers.halves[index].buffer = buffer;
        ISP_DEBUG("[%s]WrPtr:%d, Ref:0x%x, BufVir:0x%x\n", "CameraIspCmdqBuffer_Init", index, AddressBits(buffer),
                  AddressBits(BufGetVirtAddr(buffer)));
    }
    return true;
}

void SwitchRealTimeBuffering(bool on) {
    constexpr u32 kEvents = kIspCmdqFrameEnd | kIspCmdqExtWdmaDone;
    CameraIspChangeCmdqIfCallBack(WriteRoute::Cpu);
    DrvIsp_ForceCmdqIrq(Isp(), kEvents, false);
    DrvIsp_ClrCmdqIrq(Isp(), kEvents);
    DrvIsp_MaskCmdqIrq(Isp(), kIspCmdqFrameEnd, !on);
    CameraChangeVemoCmdqIF(nullptr, on);
}

s32 HandToCallersQueue(ChData& data, const CommandBuffers::Half& half) {
    CmdqInterface* cmdq = gCore.currentCmdq;
    const bool started = CameraIspCmdqBuffer_IndexMode_KickoffSlave(cmdq, data) == kOk;
    const bool written = half.count == 0 || cmdq->WriteRegCmdqMaskMulti(cmdq, half.Entries(), half.count) == half.count;
    const bool awaited = CameraIspCmdqBuffer_IndexMode_WaitSlave(cmdq, data) == kOk;
    return started && written && awaited ? kOk : kFailed;
}

// The writes wait for the end of the running frame, so that the next one sees all of them.
void HandToOwnQueue(u32 index, const CommandBuffers::Half& half) {
    CmdqInterface* cmdq = gCore.ownCmdq;
    const RouteScope queue(WriteRoute::Queue, cmdq);
    AwaitFreshEvent(cmdq, kIspCmdqFrameEnd);
    DrvIsp_MaskCmdqIrq(Isp(), kIspCmdqExtWdmaDone, false);
    cmdq->WriteRegCmdqMaskMulti(cmdq, half.Entries(), half.count);

    const u16 queued = ++gCore.frameStartFence;
    DrvIsp_SetDebugFenceID(Isp(), kFrameStartFence, queued);
    cmdq->KickOffCmdq(cmdq);
    const u16 reached = DrvIsp_GetDebugFenceID(Isp(), kFrameStartFence);
    ISP_DEBUG("[ISP][%d]WrSize = %d, F0: (%u , %u), diff=%u\n", index, half.count, queued, reached, queued - reached);
}

}  // namespace

s32 CameraIspCmdqBuffer_Init(const CameraOpenAttr& attr, ChData& data) {
    CameraIspCmdqBuffer_IndexMode_Init(attr.allocator, data);
    if (gCore.commandBuffers) {
        return kOk;
    }
    if (!BuildBuffers(gCore.commandBuffers.Emplace(), attr)) {
        gCore.commandBuffers.Reset();
        return kFailed;
    }
    if (!data.IsFrameMode()) {
        SwitchRealTimeBuffering(true);
        // Nothing resets the fence register, so it still holds the last fence of an earlier opening. Counting on from
        // it keeps that from reading as a queue up to 2^15 fences behind.
        gCore.frameStartFence = DrvIsp_GetDebugFenceID(Isp(), kFrameStartFence);
        gCore.laggingFrames = 0;
        gCore.captureFence = 0;
        ISP_DEBUG("====== [%s] SUCCESS ======\n\n", __func__);
    }
    return kOk;
}

void CameraIspCmdqBuffer_DeInit(ChData& data) {
    CameraIspCmdqBuffer_IndexMode_DeInit(data);
    gCore.commandBuffers.Reset();
    if (!data.IsFrameMode()) {
        SwitchRealTimeBuffering(false);
        ISP_DEBUG("\n====== [%s] SUCCESS ======\n", __func__);
    }
}

s32 CameraIspCmdqBuffer_GetNextWrBufPtr() {
    CommandBuffers* buffers = gCore.commandBuffers.Get();
    if (buffers == nullptr) {
        return kFailed;
    }
    const CommandBuffers::Half& previous = buffers->Current();
    const u32 carried = previous.dirty ? previous.count : 0;
    if (carried != 0) {
        ISP_DEBUG("[%d] %d\n", buffers->writeIndex, carried);
    }

    buffers->writeIndex ^= 1;
    CommandBuffers::Half& next = buffers->Current();
    std::copy_n(previous.Entries(), carried, next.Entries());
    next.count = carried;
    next.dirty = carried != 0;
    return kOk;
}

s32 CameraIspCmdqBuffer_FinishBufferWrite(ChData& data) {
    CommandBuffers* buffers = gCore.commandBuffers.Get();
    if (buffers == nullptr) {
        return kFailed;
    }
    CommandBuffers::Half& half = buffers->Current();
    gCore.maxFrameWrites = std::max(gCore.maxFrameWrites, half.count);

    s32 result = kOk;
    if (data.IsFrameMode()) {
        result = HandToCallersQueue(data, half);
    } else if (gCore.ownCmdq != nullptr) {
        HandToOwnQueue(buffers->writeIndex, half);
    } else {
        half.dirty = true;
        ISP_DEBUG("Dirty->[%d]\n", buffers->writeIndex);
        return kOk;
    }
    half.dirty = false;
    half.count = 0;
    return result;
}

s32 CameraCmdqGetCmdqService() {
    return gCore.ownCmdq == nullptr ? CameraIspCmdq_GetService() : kOk;
}

void CameraCmdqReleaseCmdqService() {
    if (gCore.ownCmdq != nullptr) {
        CameraIspCmdq_ReleaseService();
    }
}

s32 OwnCmdqId() {
    return g_IspLoaclVemoCmdqAvailableID;
}

void CameraIspCmdqBuffer_CleanCmdq() {
    CmdqInterface* cmdq = gCore.ownCmdq;
    if (cmdq == nullptr) {
        return;
    }
    DrvIsp_ResetIp(Isp(), kIspResetAll);
    cmdq->ClearTriggerEvent(cmdq);
    cmdq->CmdqAbortBuffer(cmdq);

    bool idle = false;
    cmdq->IsCmdqEmptyIdle(cmdq, &idle);
    ISP_DEBUG("Reset Cmdq engine, CmdqEmptyIdle = %d\n", idle);
    if (!idle) {
        ISP_INFO("[ISP CMDQ Warning] CmdqEmptyIdle NOT READY!!!!!!\n");
    }
    if (cmdq->CmdqResetEngine(cmdq) != 0) {
        ISP_ERROR("[%s] Reset Cmdq Fail\n", __func__);
    }
    cmdq->ClearTriggerEvent(cmdq);
}

}  // namespace vemo::ispmid
