#include "ispmid/drv/handler.h"

#include <algorithm>

#include "ispmid/drv/capture.h"
#include "ispmid/drv/lifecycle.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {

constinit IspMidHandler g_tIspMidHandler;
constinit Flags g_nIspSkipFuncFlag;
constinit ChipInfo gChipInfo{};

namespace {

constexpr u32 kFrameRingRecords = 768;

constinit Atomic<bool> g_Ispmid_globallock_Inited;

void ReadChipInfo() {
    CamOsGetDramInfo(&gChipInfo.dram);
    gChipInfo.id = CamOsChipId();
    gChipInfo.revision = CamOsChipRevision();
    gChipInfo.resolutionId = static_cast<u16>(DrvIsp_ReadResolutionId());

    const CamOsDramInfo& dram = gChipInfo.dram;
    ISP_DEBUG("DRAM Info:  Size %d    Type %d    Bus %d\n", dram.bytes, dram.type, dram.busWidth);
    ISP_DEBUG("Chip ID: 0x%X    Revision: 0x%X\n", gChipInfo.id, gChipInfo.revision);
    ISP_DEBUG("Resolution ID: 0x%X\n", gChipInfo.resolutionId);
}

void ClearEveryCaptureSlot() {
    for (u32 slot = ISP_IRQ_WQ_IMAGE_STORE_DONE; slot < ISP_IRQ_WQ_SLOT_COUNT; ++slot) {
        ClearSlot(static_cast<IspIrqWqSlot>(slot));
    }
}

}  // namespace

void IspMidEarlyInit() {
    g_Ispmid_globallock_Inited.Store(true);
    const CoreLock lock;
    gCore.allocator = {CameraMemAlloc, CameraMemFree, CameraMemMap, CameraMemUnmap, CameraFlushCache};
    gCore.pendingControl.fill(Flags(kControlAll));
    gCore.frameRing = IspFrameCtxtRingBufCreate(kFrameRingRecords);
    IspMidThreadWqInit(gCore.sensorQueue);

    ClearEveryCaptureSlot();
    if (DrvIsp_IsOpen(Isp())) {
        DrvIsp_PowerOff(Isp(), false);
    }
    ReadChipInfo();
}

void CameraFinalRelease() {
    {
        const CoreLock lock;
        for (ChData* data : gCore.channels) {
            if (data != nullptr) {
                CloseChannel(*data);
            }
        }
        CameraChangeVemoCmdqIF(nullptr, false);
        ReleaseCommandQueues();
        IspFrameCtxtRingBufRelease(std::exchange(gCore.frameRing, nullptr));
    }
    IspMidThreadWqDeinit(gCore.sensorQueue);
    g_Ispmid_globallock_Inited.Store(false);
}

bool CameraOS_MutexLock() {
    if (!g_Ispmid_globallock_Inited.Load()) {
        return false;
    }
    gCore.mutex.Lock();
    return true;
}

void CameraOS_MutexUnlock() {
    gCore.mutex.Unlock();
}

bool IsChannelNumber(u32 channel, const char* caller) {
    if (channel >= kCameraChannels) {
        ISP_ERROR("%s, ch:%u out-of-range!\n", caller, channel);
    }
    return channel < kCameraChannels;
}

ChData* RequireChannel(u32 channel, const void* record, const char* caller) {
    ChData* data = record != nullptr ? FindOpenChannel(channel) : nullptr;
    if (data == nullptr) {
        ISP_ERROR("%s, ch:%u data:NULL\n", caller, channel);
    }
    return data;
}

u32 CameraIsp_ChDataOpenedCounter() {
    return std::ranges::count_if(gCore.channels, [](const ChData* data) { return data != nullptr && data->open; });
}

}  // namespace vemo::ispmid
