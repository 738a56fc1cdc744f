/*
 * Keeps a pair of direct memory blocks and one command queue service in file-wide variables, each
 * acquired on first need and reused by later calls. ProvideCommandMemory gives the queue library
 * its pool, InstallVpeQueue obtains a service and makes it the ISP's interface, and RemoveVpeQueue
 * takes it back. ReleaseTestQueue gives up the service before the memory.
 */
#include "ispmid/drv/device/test_queue.h"

#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kTestMemoryBytes = 0x80000;
constexpr CmdqRingRequest kVpeRing{.size = 0x20000, .alignment = 32};

struct TestMemory {
    DirectMemory commands;
    DirectMemory tables;
};

constinit Slot<TestMemory> gCmdqTestMmapInfo;
constinit CmdqInterface* pVpeVemoCmdQ = nullptr;
constinit s32 g_VpeVemoCmdqAvailableID = kCameraNone;

// Both blocks stay local until the second one has succeeded, so a filled slot means a complete
// pair.
bool CameraCmdqAllocateBuffer() {
    DirectMemory commands("CMDMEM", kTestMemoryBytes);
    if (!commands) {
        ISP_ERROR("[CMDQ]can't allocate cmdq memory\n");
        return false;
    }
    DirectMemory tables("MLOADMEM", kTestMemoryBytes);
    if (!tables) {
        ISP_ERROR("[CMDQ]can't allocate MLOAD memory\n");
        return false;
    }
    gCmdqTestMmapInfo.Emplace(TestMemory{std::move(commands), std::move(tables)});
    return true;
}

void CameraCmdqReleaseBuffer() {
    if (gCmdqTestMmapInfo) {
        // The library gives up the pool before the memory behind it goes away.
        VEMO_CMDQ_DeinitCmdqMmapInfo();
        gCmdqTestMmapInfo.Reset();
    }
}

// Stores the service and its ID together, and only when both were obtained. If the service fails,
// its ID is handed back, so that repeated attempts do not use up the free ones.
bool CameraCmdq_GetVpeService() {
    if (pVpeVemoCmdQ != nullptr) {
        return true;
    }
    const s32 id = VEMO_CMDQ_GetFreeId();
    CmdqInterface* queue = id >= 0 ? VEMO_CMDQ_GetSysCmdqService(id, &kVpeRing, 0) : nullptr;
    if (queue == nullptr) {
        ISP_ERROR("[%s] Error, Can't get VPE CmdQ Service!! CmdQ ID = %d\n", __func__, id);
        if (id >= 0) {
            VEMO_CMDQ_ReleaseId(id);
        }
        return false;
    }
    ISP_INFO("VPE CmdQ Free ID = %d, VpeCmdQHnd = 0x%x\n", id, AddressBits(queue));
    pVpeVemoCmdQ = queue;
    g_VpeVemoCmdqAvailableID = id;
    return true;
}

void CameraCmdq_ReleaseVpeService() {
    // The exchange makes a second call do nothing. The service goes before its ID, which is what
    // names it.
    if (std::exchange(pVpeVemoCmdQ, nullptr) != nullptr) {
        VEMO_CMDQ_ReleaseSysCmdqService(g_VpeVemoCmdqAvailableID);
        VEMO_CMDQ_ReleaseId(std::exchange(g_VpeVemoCmdqAvailableID, kCameraNone));
    }
}

}  // namespace

bool ProvideCommandMemory() {
    ISP_INFO("VEMO_CMDQ_InitCmdqMmapInfo\n");
    if (!gCmdqTestMmapInfo && !CameraCmdqAllocateBuffer()) {
        return false;
    }
    const DirectMemory& memory = gCmdqTestMmapInfo->commands;
    const CmdqMmapInfo pool{
        .reserved = 0, .busAddress = memory.Bus(), .virtualAddress = memory.data(), .size = memory.size()};
    return VEMO_CMDQ_InitCmdqMmapInfo(&pool) == 0;
}

void InstallVpeQueue() {
    const CoreLock lock;
    const ChData* data = FindOpenChannel(gCore.currentChannel);
    if (data != nullptr && CameraCmdq_GetVpeService()) {
        CameraChangeVemoCmdqIF(pVpeVemoCmdQ, !data->IsFrameMode());
        ISP_INFO("VPE CmdQ ON\n");
    }
}

void RemoveVpeQueue() {
    const CoreLock lock;
    const ChData* data = FindOpenChannel(gCore.currentChannel);
    // The ISP drops the queue before the service is released, so it is not left with a pointer to
    // a released one. A missing channel does not stop the removal.
    CameraChangeVemoCmdqIF(nullptr, data != nullptr && !data->IsFrameMode());
    CameraCmdq_ReleaseVpeService();
    ISP_INFO("VPE CmdQ OFF\n");
}

void KickVpeQueue() {
    const CoreLock lock;
    if (pVpeVemoCmdQ != nullptr) {
        pVpeVemoCmdQ->KickOffCmdq(pVpeVemoCmdQ);
    } else {
        ISP_ERROR("VEMO_CMDQ_KickOffCmdq is NULL\n");
    }
    ISP_INFO("KickOff VPE CmdQ\n");
}

void ReleaseTestQueue() {
    CameraCmdq_ReleaseVpeService();
    CameraCmdqReleaseBuffer();
}

}  // namespace vemo::ispmid
