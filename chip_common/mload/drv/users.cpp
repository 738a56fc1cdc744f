// The exported interface: the users' handles, and their load for each frame.
#include "mload/drv/users.h"

#include <algorithm>

#include "base/log.h"
#include "mload/drv/frames.h"

namespace vemo::mload {

constinit Atomic<u32> g_iIoctl_Mload_Domain{kScalerDomain | kIspDomain};
constinit Atomic<IspMloadHandle*> gUnitTestHandle;

namespace {

constexpr u32 kMostHandles = 32;
constexpr u32 kHistoryLength = 60;
constexpr s8 kEndOfIds = -1;

constinit Mutex gHandlesLock;
// A null slot is free. The list owns its handles, and the exported calls treat a handle that is
// not in it as null.
constinit std::array<IspMloadHandle*, kMostHandles> g_tBakMloadHandle{};

struct LoadRecord {
    const void* handle;
    const void* image;
    u32 flags;
    std::array<s8, MLOAD_SHADOW_COUNT + 1> changedIds;
};

struct LoadHistory {
    // Nothing sets it back, so recording ends for good with the first read of the history.
    bool stopped;
    u32 next;
    std::array<LoadRecord, kHistoryLength> records;
};
constinit LoadHistory gHistory{};

IspMloadHandle* DrvIsp_MLoadInit(u32 userId) {
    return New<IspMloadHandle>(userId).Leak();
}

void DrvIsp_MLoadFreeHandle(IspMloadHandle* handle) {
    DrvIsp_MLoadFreeFrame(handle, kMloadAllFrames);
    Delete(handle);
}

// At unload the handles go before their users do, who may then hand them in once more. Null for such a one.
IspMloadHandle* Existing(IspMloadHandle* handle) {
    // The lock is released on return, so a user must not de-init a handle while another of its
    // calls is using it. Null gives null, even though an empty slot matches it.
    const Guard guard(gHandlesLock);
    return std::ranges::find(g_tBakMloadHandle, handle) != g_tBakMloadHandle.end() ? handle : nullptr;
}

void Record(const IspMloadHandle* handle, const IspMloadArea& image, u32 flags) {
    if (gHistory.stopped) {
        return;
    }
    // The ring overwrites its oldest record: after slot 59, (59 + 1) % 60 = 0 is next.
    LoadRecord& record = gHistory.records[std::exchange(gHistory.next, (gHistory.next + 1) % kHistoryLength)];
    record = {handle, &image, flags};
    auto next = record.changedIds.begin();
    // Changes to shadows 2 and 5 are kept as 2, 5, -1. MLOAD_SHADOW_COUNT must not exceed 127, or
    // this s8 index could never reach it and the loop would not end.
    for (s8 shadowId = 0; shadowId < MLOAD_SHADOW_COUNT; ++shadowId) {
        if (image.changed[shadowId] == 1) {
            *next++ = shadowId;
        }
    }
    *next = kEndOfIds;
}

struct Loader {
    Domain domain;
    s32 (*takeTables)(IspMloadHandle* handle, IspMloadArea& image, u32 flags);
    s32 (*apply)(IspMloadHandle* handle);
};
constexpr Loader kLoaders[] = {
    {kScalerDomain, DrvScl_MLoadTableShadSet, DrvScl_MLoadApply},
    {kIspDomain, DrvIsp_MLoadTableShadSet, DrvIsp_MLoadApply},
};

bool Load(const Loader& loader, IspMloadHandle* handle, IspMloadArea& image, IspCmdqIF* cmdq, u32 flags) {
    // A null handle is turned away here, before the queue is touched. If no frame is current, this
    // step makes the one that is then applied.
    if (loader.takeTables(handle, image, flags) != 0) {
        return false;
    }
    IspCmdqIF* previous = DrvIsp_MLoadChangeCmdQ(handle, cmdq);
    const s32 result = loader.apply(handle);
    // Put back whether the apply worked or not, so that the queue of one load does not stay with
    // the handle.
    DrvIsp_MLoadChangeCmdQ(handle, previous);
    return result == 0;
}

bool IsOn(u32 domains) {
    return (g_iIoctl_Mload_Domain.Load() & domains) != 0;
}

}  // namespace

void ReleaseAllUsers() {
    const Guard guard(gHandlesLock);
    for (IspMloadHandle*& handle : g_tBakMloadHandle) {
        // Each slot is emptied as its handle is freed, so late calls with that handle find nothing
        // in Existing. The allocator is forgotten last, because the buffers go back through it.
        DrvIsp_MLoadFreeHandle(std::exchange(handle, nullptr));
    }
    ForgetAllocator();
}

void ShowHandles(PageWriter& page) {
    const Guard guard(gHandlesLock);
    for (u32 index = 0; index < kMostHandles; ++index) {
        if (const IspMloadHandle* handle = g_tBakMloadHandle[index]) {
            page.Printf("\n[Mload] Index = %d, handle = %d", index, ShownKernelAddress(handle));
            page.Printf("\nWorking = %d", handle->working);
            page.Printf("\nAvailable = %d", handle->available);
            page.Printf("\nAllocated = %d", handle->allocated);
            page.Printf("\niDbgMaxAllocated = %d", handle->iDbgMaxAllocated);
            page.Printf("\niDbgErrorFlag = 0x%x\n", handle->iDbgErrorFlag);
        }
    }
}

void ShowLoadHistory(PageWriter& page) {
    // Freezes the ring from here on. The number printed as Work is the next slot to be written,
    // which in a full ring holds the oldest record.
    gHistory.stopped = true;
    page.Printf("\n[Mload]Combie...Work=%d", gHistory.next);
    for (u32 index = 0; index < kHistoryLength; ++index) {
        const LoadRecord& record = gHistory.records[index];
        page.Printf("\n[%d],hnd=%X,Shd=%X,Types=0x%x", index, ShownKernelAddress(record.handle),
                    ShownKernelAddress(record.image), record.flags);
        for (const s8 shadowId : record.changedIds) {
            page.Printf("\n=%d", shadowId);
            if (shadowId == kEndOfIds) {
                break;
            }
        }
    }
}

}  // namespace vemo::mload

using namespace vemo;
using namespace vemo::mload;

s32 IspMLoadSetMemAllocator(const IspMemAllocatorCallbacks* callbacks) {
    return MloadSetMemAllocator(callbacks);
}

IspMloadHandle* IspMLoadInit(u32 userId) {
    const Guard guard(gHandlesLock);
    // A full list gives null. So does a lack of memory, which leaves the slot null and thus free
    // for the next call.
    const auto entry = std::ranges::find(g_tBakMloadHandle, nullptr);
    if (entry == g_tBakMloadHandle.end()) {
        return nullptr;
    }
    *entry = DrvIsp_MLoadInit(userId);
    return *entry;
}

s32 IspMLoadDeInit(IspMloadHandle* handle) {
    const Guard guard(gHandlesLock);
    const auto entry = std::ranges::find(g_tBakMloadHandle, handle);
    // Null has to be checked for, since the search would find it in an empty slot. A second
    // de-init of the same handle gives -1.
    if (handle == nullptr || entry == g_tBakMloadHandle.end()) {
        return -1;
    }
    DrvIsp_MLoadFreeHandle(std::exchange(*entry, nullptr));
    return 0;
}

s32 IspMLoadNextFrame(IspMloadHandle* handle) {
    return DrvIsp_MLoadNextFrame(Existing(handle));
}

s32 IspMLoadFreeFrame(IspMloadHandle* handle, s32 index) {
    return DrvIsp_MLoadFreeFrame(Existing(handle), index);
}

IspCmdqIF* IspMLoadChangeCmdqIF(IspMloadHandle* handle, IspCmdqIF* cmdq) {
    return DrvIsp_MLoadChangeCmdQ(Existing(handle), cmdq);
}

s32 IspMLoadTableSet(IspMloadHandle* handle, u32 sramId, const void* table) {
    return DrvIsp_MLoadTableSet(Existing(handle), sramId, table);
}

void* IspMLoadTableGet(IspMloadHandle* handle, u32 sramId) {
    return DrvIsp_MLoadTableGet(Existing(handle), sramId);
}

s32 IspMLoadApply(IspMloadHandle* handle) {
    return IsOn(kIspDomain) ? DrvIsp_MLoadApply(Existing(handle)) : -1;
}

s32 SclMLoadApply(IspMloadHandle* handle) {
    return IsOn(kScalerDomain) ? DrvScl_MLoadApply(Existing(handle)) : -1;
}

s32 IspMloadCombieSet(IspMloadHandle* handle, IspMloadArea* image, IspCmdqIF* cmdq, u32 flags) {
    const IspMloadHandle* unitTest = gUnitTestHandle.Load();
    // While the test's handle exists and its mode is on, loads through other handles are refused,
    // as they could overwrite the tables that the test reads back.
    if (image == nullptr || (IsOn(kUnitTestMode) && unitTest != nullptr && handle != unitTest)) {
        return -1;
    }
    // Recorded before the load, so the history also holds loads that fail or find both domains
    // off.
    Record(handle, *image, flags);

    bool loaded = false;
    for (const Loader& loader : kLoaders) {
        // In unit-test mode both loaders run, whatever the domains say.
        if (IsOn(loader.domain | kUnitTestMode)) {
            loaded |= Load(loader, Existing(handle), *image, cmdq, flags);
        }
    }
    // One loader that works is enough: if the scaler's fails and the ISP's succeeds, the answer is
    // 0. If no loader ran, it is -1.
    return loaded ? 0 : -1;
}

u32 IspMLoadGetWdrSize() {
    return ISP_MLoadGetWdrSize();
}

u32 IspMLoadGetMaxShdId() {
    return _IspMloadGetMaxShdId();
}

u32 IspMLoadGetSize(u32 sramId) {
    return TableOf(sramId).size;
}

s32 IspMLoadConvertIDs(u32 shadowId) {
    // An id past the last shadow gives -1 instead of a read beyond the table.
    return shadowId < ISP_MLoadGetMaxShdNum() ? g_tShadIdToSramIdTable[shadowId] : -1;
}

void* IspMLoadConvertBuffAddr(u32 sramId, void* tables) {
    return ISP_MLoadTableGet(sramId, static_cast<MloadTableLayout*>(tables));
}
