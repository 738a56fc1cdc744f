#include "ispmid/drv/index_mode.h"

#include "base/registers.h"
#include "ispmid/drv/command_buffers.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/hal/registers.h"

namespace vemo::ispmid {
namespace {

using cmdq::Command;

constexpr u32 kListBytes = 24'000;
// The start of a replay pads the list with up to a line of no-ops.
constexpr u32 kMostCommands = kListBytes / sizeof(Command) - cmdq::kCommandsPerLine;
constexpr u32 kListed = 1u << 31;
constexpr u32 kCacheLineBytes = 64;

enum Method : u32 { kOwnMemory = 0, kCallersMemory = 2 };

struct ListAddress {
    u8* memory;
    u32 physical;
    BusAddr bus;
};

ListAddress AddressOf(const IndexList& list) {
    if (const DmaBuffer& memory = list.callersMemory) {
        return {memory.data(), memory.Physical(), memory.Bus()};
    }
    return {list.ownMemory.data(), list.ownMemory.Physical(), list.ownMemory.Bus()};
}

bool BuildList(const MemAllocatorCallbacks* allocator, ChData& data) {
    constexpr const char* kCaller = "CameraIspCmdqBuffer_IndexMode_Init";
    IndexList& list = data.indexList;
    char name[24] = "ISP_IDX_CMDQ";
    if (allocator != nullptr) {
        list.callersMemory = CameraAllocDmaBuffer(data.id, allocator, name, kListBytes, Mapping::Cached);
    } else {
        CamOsSnprintf(name, sizeof name, "IspCmdqIdx%.2d", CameraIsp_GetMappingVifCh(data));
        list.ownMemory = DirectMemory(name, kListBytes);
    }

    const auto [memory, physical, bus] = AddressOf(list);
    if (memory == nullptr) {
        CamOsPrintf("\n[%s] Fail = %d, 0x%x, 0x%x, 0x%x, %s-xxx", kCaller, kFailed, 0, 0, 0, name);
        return false;
    }
    CamOsPrintf("\n[%s] Method=%d, Virt=0x%x, Phy=0x%x, Miu=0x%x, Size=%d, Name=%s.", kCaller,
                allocator != nullptr ? kCallersMemory : kOwnMemory, AddressBits(memory), physical, Raw(bus), kListBytes,
                name);
    VEMO_LOG_IF((AddressBits(memory) | physical | Raw(bus)) % kCacheLineBytes != 0,
                "\n[IndexMode_Warning] Address is NOT align 64");

    std::memset(memory, 0, kListBytes);
    list.commands = {reinterpret_cast<Command*>(memory), kMostCommands};
    list.count = 0;
    return true;
}

// A marker that no longer fits into a full list goes the way of the frame's other writes.
void List(ChData& data, const CmdqMaskedWrite& write) {
    if (CameraIspCmdqBuffer_IndexMode_RegWM(data, write.address, write.value, write.mask) == kOk) {
        return;
    }
    if (IspCmdqIF& writers = gCore.writers; writers.RegWM != nullptr) {
        writers.RegWM(&writers, write.address, write.value, write.mask);
    }
}

bool IsReplayed(const IndexList& list) {
    return list.enabled && gCore.indexCmdq != nullptr && list.count != 0;
}

}  // namespace

s32 CameraIspCmdqBuffer_IndexMode_GetService() {
    if (gCore.indexCmdq != nullptr) {
        return kOk;
    }
    const s32 id = VEMO_CMDQ_GetFreeId();
    if (id < 0) {
        return kFailed;
    }
    gCore.indexCmdq = VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(static_cast<u32>(id), false);
    if (gCore.indexCmdq == nullptr) {
        VEMO_CMDQ_ReleaseId(id);
        ISP_INFO("[IndexModeCmdQ FAIL] ID = %d, CmdQHnd = 0x%x\n", id, AddressBits(gCore.indexCmdq));
        return kFailed;
    }
    gCore.indexCmdqId = id;
    ISP_INFO("IndexMode CmdQ Free ID = %d, IspIndexModeCmdQHnd = 0x%x; g_IspLoaclVemoCmdqAvailableID = %d\n", id,
             AddressBits(gCore.indexCmdq), OwnCmdqId());
    return kOk;
}

void CameraIspCmdqBuffer_IndexMode_ReleaseService(bool release) {
    if (gCore.indexCmdq == nullptr) {
        return;
    }
    if (gCore.indexCmdq->CmdqResetEngine(gCore.indexCmdq) != 0) {
        ISP_ERROR("[%s] Reset Cmdq Fail\n", __func__);
    }
    if (release) {
        VEMO_CMDQ_ReleaseSysCmdqServiceBufferDirectMode(static_cast<u32>(gCore.indexCmdqId));
        VEMO_CMDQ_ReleaseId(std::exchange(gCore.indexCmdqId, kCameraNone));
        gCore.indexCmdq = nullptr;
    }
}

void CameraIspCmdqBuffer_IndexMode_Init(const MemAllocatorCallbacks* allocator, ChData& data) {
    if (!data.IsFrameMode()) {
        return;
    }
    IndexList& list = data.indexList;
    list.imageApplications = 0;
    if (!list.commands.empty()) {
        return;
    }
    list.places = Buffer<u32>(kIspRegisterCount);
    if (!list.places || !BuildList(allocator, data)) {
        CameraIspCmdqBuffer_IndexMode_DeInit(data);
    }
}

void CameraIspCmdqBuffer_IndexMode_DeInit(ChData& data) {
    CamOsPrintf("\n[%s] ---", __func__);
    data.indexList = {};
}

void CameraIspCmdqBuffer_IndexMode_Enable(u32 marker, ChData& data, bool on) {
    IndexList& list = data.indexList;
    list.enabled =
        on && !g_nIspSkipFuncFlag.Has(kSkipIndexMode) && !list.commands.empty() && gCore.indexCmdq != nullptr;
    if (list.enabled) {
        List(data, IndexChannelMarker(marker));
    }
}

s32 CameraIspCmdqBuffer_IndexMode_RegWM(ChData& data, u32 address, u16 value, u16 mask) {
    const std::optional<u32> place = PlaceOfIspRegister(address);
    IndexList& list = data.indexList;
    if (!place || list.commands.empty() || mask == 0) {
        return kFailed;
    }

    u32& entry = list.places[*place];
    if (entry != 0) {
        Command& command = list.commands[entry & ~kListed];
        command = Command::Write(address, Merge(command.value & command.Mask(), value, mask), command.Mask() | mask);
        return kOk;
    }
    if (list.count == list.commands.size()) {
        return kFailed;
    }
    list.commands[list.count] = Command::Write(address, value, mask);
    entry = list.count++ | kListed;
    return kOk;
}

s32 CameraIspCmdqBuffer_IndexMode_KickoffSlave(CmdqInterface* cmdq, ChData& data) {
    const IndexList& list = data.indexList;
    if (!IsReplayed(list)) {
        return kOk;
    }
    gCore.indexToggle = static_cast<u16>(~gCore.indexToggle);
    for (const CmdqMaskedWrite& marker : IndexKickMarkers(gCore.indexToggle, ++gCore.indexKicks)) {
        List(data, marker);
    }

    if (list.callersMemory) {
        list.callersMemory.Flush();
    } else {
        Chip_Flush_MIU_Pipe();
    }
    return VEMO_CMDQ_HostControlSlave(cmdq, list.commands.data(), PhysicalOf(AddressOf(list).bus), list.count,
                                      static_cast<u32>(gCore.indexCmdqId));
}

s32 CameraIspCmdqBuffer_IndexMode_WaitSlave(CmdqInterface* cmdq, const ChData& data) {
    return IsReplayed(data.indexList) ? VEMO_CMDQ_HostAddWaitSlaveIdle(cmdq, static_cast<u32>(gCore.indexCmdqId)) : kOk;
}

void CameraIspCmdqBufffer_IndexMode_Dump(u32 channel) {
    const ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        return;
    }
    const IndexList& list = data->indexList;
    CamOsPrintf("\n[%s] Counter = %d =========", __func__, list.count);
    for (u32 position = 0; position < list.count; ++position) {
        const Command& command = list.commands[position];
        CamOsPrintf("\n[%d] 0x%x 0x%x 0x%x", position, command.operation, command.value, command.ignoredBits);
    }
}

}  // namespace vemo::ispmid
