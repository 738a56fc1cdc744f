#include "ispmid/drv/channel_buffers.h"

#include "base/math.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/raw_dma.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kFrameModeStatisticsBuffers = 24;
constexpr u32 kRealTimeStatisticsBuffers = 2;
constexpr u32 kWdrBoxes = 3;

void ProgramWdr(BusAddr table, ImageSize size, u32 boxes, bool alternatingChannels) {
    DrvIsp_Statistics1MiuSel(Isp(), MemoryUnitOf(table));
    DrvIsp_WDRSetWdrMloadBuffer(Isp(), InsideMemoryUnit(table));
    DrvIsp_WDRSetWdrLocalSizeEX(Isp(), size.width, size.height, boxes, boxes);
    DrvIsp_WDRMultipleFrameEnable(Isp(), alternatingChannels);
}

}  // namespace

s32 CameraIsp_StatisticsAllocateBuffer(const CameraOpenAttr& attr, ChData& data) {
    StatisticsState& statistics = data.statistics;
    const u32 bytes = AlignUp(DrvIsp_HWBufferAllocSize(), kDmaAlignment);
    const u32 count = data.IsFrameMode() ? kFrameModeStatisticsBuffers : kRealTimeStatisticsBuffers;
    const Mapping mapping = attr.allocator != nullptr ? Mapping::Cached : Mapping::Uncached;

    statistics.memory = CameraAllocDmaBuffer(data.id, attr.allocator, "ISP_STATIS", count * bytes, mapping);
    const DmaBuffer& memory = statistics.memory;
    if (!memory) {
        CamOsPrintf("CameraIsp_StatisticsAllocateBuffer Fail by ISP_STAT is NULL; BUG_ON(1)");
        return kFailed;
    }
    memory.Zero();
    memory.Flush();
    DrvIsp_StatisticsMloadMiuSel(Isp(), MemoryUnitOf(memory.Bus()));

    statistics.pool = BufPoolInit(count, bytes, memory.Physical(), memory.data(), memory.Bus());
    if (!statistics.pool) {
        CamOsPrintf("CameraIsp_StatisticsAllocateBuffer Fail by BufPoolInit is NULL; BUG_ON(1)");
        return kFailed;
    }
    if (!data.IsFrameMode()) {
        BindNextStatisticsBuffer(data);
        DrvIsp_BufferPtrAssign(Isp(), BufGetVirtAddr(BufPoolGet(statistics.pool)), &statistics.areas);
    }
    return kOk;
}

void CameraIsp_StatisticsReleaseBuffer(ChData& data) {
    BufPoolRelease(data.statistics.pool);
    data.statistics = {};
}

bool BindNextStatisticsBuffer(ChData& data) {
    BufPoolEntry* buffer = BufPoolGet(data.statistics.pool);
    if (buffer != nullptr) {
        DrvIsp_HWBufferAssign(Isp(), BufGetMiuAddr(buffer), BufGetVirtAddr(buffer));
        data.statistics.bound = buffer;
    }
    return buffer != nullptr;
}

void RebindStatisticsBuffer(const ChData& data) {
    if (const BufPoolEntry* buffer = data.statistics.bound) {
        DrvIsp_HWBufferAssign(Isp(), BufGetMiuAddr(buffer), BufGetVirtAddr(buffer));
    }
}

void FlushBoundStatistics(const ChData& data) {
    const StatisticsState& statistics = data.statistics;
    statistics.memory.Flush(BufGetVirtAddr(statistics.bound), BufPoolGetElmSize(statistics.pool));
}

s32 CameraMload_Init(const CameraOpenAttr& attr, ChData& data) {
    if (attr.allocator != nullptr) {
        IspMLoadSetMemAllocator(attr.allocator);
    }
    data.mload = IspMLoadInit(data.id);
    if (data.mload == nullptr) {
        ISP_ERROR("Mload IspMLoadInit FAIL.\n");
        return kFailed;
    }
    if (data.IsFrameMode()) {
        return kOk;
    }
    data.mloadFrame = IspMLoadNextFrame(data.mload);
    if (data.mloadFrame == kNoMloadFrame) {
        ISP_ERROR("Mload out of memory.\n");
        CamOsPrintf("CameraMload_Init Fail by Memory allocate is FAIL; BUG_ON(1)");
        return kFailed;
    }
    return kOk;
}

void CameraMload_DeInit(ChData& data) {
    if (data.mloadFrame != kNoMloadFrame) {
        IspMLoadFreeFrame(data.mload, std::exchange(data.mloadFrame, kNoMloadFrame));
    }
    IspMLoadDeInit(std::exchange(data.mload, nullptr));
}

s32 CameraIspAlgo_WDR_AllocateBuffer(const CameraOpenAttr& attr, ChData& data) {
    data.wdrTable = CameraAllocDmaBuffer(data.id, attr.allocator, "ISP_WDR", IspMLoadGetWdrSize(), Mapping::Cached);
    if (!data.wdrTable) {
        ISP_ERROR("Failed to allocate physical memory, req size = 0x%X\n", IspMLoadGetWdrSize());
        return kFailed;
    }
    // The first frame loads it before the ISP has written it.
    data.wdrTable.Zero();
    data.wdrTable.Flush();
    return kOk;
}

void CameraIsp_ReleaseMappedBuffer(ChData& data) {
    data.wdrTable = {};
}

void CameraIspAlgo_WDR_Init(const ChData& data) {
    if (!data.wdrTable) {
        CamOsPrintf("%s Addr is NULL.\n", __func__);
        return;
    }
    ProgramWdr(data.wdrTable.Bus(), data.OutputSize(), kWdrBoxes, data.IsFrameMode());
}

void CameraIspAlgo_WDR_DeInit() {
    ProgramWdr({}, {}, 0, false);
}

s32 CameraIsp_WorkQueueInit(ChData& data) {
    return IspMidWorkCreate(data.work);
}

void CameraIsp_WorkQueueDeInit(ChData& data) {
    IspMidWorkDestroy(data.work);
}

void CameraIsp_WorkQueueFlush(ChData& data, bool listOnly) {
    if (data.work.items) {
        IspMidWorkFlush(data.work);
    }
    if (listOnly) {
        return;
    }
    IspMidThreadWqFlush(gCore.sensorQueue);
    IspFrameCtxtRingBufFlush(gCore.frameRing);
    // A frame-done callback that is waiting for the mutex must not take the next frame for one of those dropped.
    gCore.lastDoneFence = DrvIsp_GetRdmaFenceID(Isp(), kFrameFenceTag);
    IspDriverThreadWqFlush();
}

}  // namespace vemo::ispmid
