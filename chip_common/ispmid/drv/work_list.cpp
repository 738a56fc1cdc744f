#include "ispmid/drv/work_list.h"

#include <string_view>

#include "base/log.h"
#include "ispmid/drv/modes.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kCapacity = 32;
constexpr u32 kWalkBackFrames = 16;

bool Exists(const IspMidWorkList& list, const char* caller) {
    VEMO_LOG_IF(!list.items, "[%s] line: %d error!\n", caller, __LINE__);
    return static_cast<bool>(list.items);
}

// The newest first.
IspMidWorkItem* FindTwin(IspMidWorkList& list, const IspMidWorkItem& wanted, bool finishedToo) {
    for (u32 age = 1; age <= kCapacity; ++age) {
        IspMidWorkItem& item = list.items[(list.next + kCapacity - age) % kCapacity];
        const bool same = item.frame == wanted.frame && item.type == wanted.type;
        if (same && (item.pending || finishedToo) && std::string_view(item.tag) == wanted.tag) {
            return &item;
        }
    }
    return nullptr;
}

IspMidWorkItem* TakeFreeItem(IspMidWorkList& list) {
    for (u32 step = 0; step < kCapacity; ++step) {
        const u32 slot = (list.next + step) % kCapacity;
        if (!list.items[slot].pending) {
            list.next = (slot + 1) % kCapacity;
            return &list.items[slot];
        }
    }
    return nullptr;
}

void Run(IspMidWorkList& list, const IspMidWorkItem& item) {
    const WorkCallback callback = item.callback;
    const WorkArguments arguments = item.arguments;
    const Unguard unguard(list.lock);
    if (callback != nullptr) {
        callback(arguments);
    } else {
        CamOsPrintf("[%s] fpCb is NULL\n", "IspMidWorkExecute");
    }
}

}  // namespace

s32 IspMidWorkCreate(IspMidWorkList& list) {
    list.items = Buffer<IspMidWorkItem>(kCapacity);
    list.next = 0;
    return list.items ? kOk : kFailed;
}

void IspMidWorkDestroy(IspMidWorkList& list) {
    list.items = {};
    list.next = 0;
}

s32 IspMidWorkFlush(IspMidWorkList& list) {
    if (!Exists(list, __func__)) {
        return kFailed;
    }
    const Guard guard(list.lock);
    list.next = 0;
    for (IspMidWorkItem& item : list.items) {
        item = {};
    }
    return kOk;
}

s32 IspMidWorkAdd(IspMidWorkList& list, const IspMidWorkItem& item, bool frameMode) {
    if (!Exists(list, __func__)) {
        return kFailed;
    }
    const Guard guard(list.lock);
    IspMidWorkItem* slot = FindTwin(list, item, frameMode);
    if (slot == nullptr) {
        slot = TakeFreeItem(list);
    }
    if (slot == nullptr) {
        CamOsPrintf("(wqpush fail), Type = %d, sTxtMsg = %s, nFrameID = %lld\n", item.type, item.tag, item.frame);
        return kFailed;
    }
    *slot = item;
    slot->pending = true;
    return kOk;
}

s32 IspMidWorkExecute(IspMidWorkList& list, u64 frame, u32 types, Replay replay) {
    if (!Exists(list, __func__)) {
        return kFailed;
    }
    const Guard guard(list.lock);
    bool ran = false;
    // The oldest first. The bound follows what is added meanwhile.
    for (u32 position = list.next; position < list.next + kCapacity; ++position) {
        IspMidWorkItem& item = list.items[position % kCapacity];
        if ((item.type & types) == 0 || item.frame > frame || (!item.pending && replay == Replay::No)) {
            continue;
        }
        if (item.frame == frame) {
            Run(list, item);
            ran = true;
        }
        item.pending = false;
    }
    return ran ? kOk : kFailed;
}

WalkBack ReplayLatestWork(IspMidWorkList& list, u64 frame, u32 types) {
    const u64 lowest = frame > kWalkBackFrames ? frame - kWalkBackFrames : 1;
    for (; frame >= lowest; --frame) {
        if (IspMidWorkExecute(list, frame, types, Replay::Yes) == kOk) {
            return {true, frame};
        }
    }
    return {false, frame};
}

}  // namespace vemo::ispmid
