#include "ispmid/drv/thread_queue.h"

#include <algorithm>

#include "base/log.h"
#include "ispmid/drv/modes.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kThreadPriority = 99;
constexpr u32 kSlots = 256;
constexpr u32 kWaitMs = 5000;

// Answers the number of calls still pending, or -1.
s32 IspMidThreadWqGet(IspMidThreadWq& queue, IspMidThreadWqItem& item) {
    const Guard guard(queue.takeLock);
    if (queue.pending.Load() == 0 || !queue.slots[queue.readIndex].valid) {
        return kFailed;
    }
    item = queue.slots[queue.readIndex];
    queue.slots[queue.readIndex].valid = false;
    queue.readIndex = (queue.readIndex + 1) % kSlots;
    return static_cast<s32>(queue.pending.Subtract(1));
}

// Drops what is pending, and goes on with `slots`, which may be null.
void IspMidThreadWqClean(IspMidThreadWq& queue, IspMidThreadWqItem* slots) {
    const Guard takeGuard(queue.takeLock);
    const Guard postGuard(queue.postLock);
    queue.pending.Store(0);
    queue.writeIndex = 0;
    queue.readIndex = 0;
    queue.slots = slots;
    if (slots != nullptr) {
        std::fill_n(slots, kSlots, IspMidThreadWqItem{});
    }
}

// One wake-up takes everything, so the wake-ups of the later calls find nothing.
void* IspMidThreadWqProc(void* argument) {
    IspMidThreadWq& queue = *static_cast<IspMidThreadWq*>(argument);
    do {
        const int result = CamOsTsemTimedDown(&queue.posted, kWaitMs);
        if (result != CAM_OS_OK && result != CAM_OS_TIMEOUT) {
            CamOsPrintf("\n[IspMidThreadWq] Wait Unknown, CamOsTsemTimedDown() = %d", result);
            break;
        }
        for (IspMidThreadWqItem item; IspMidThreadWqGet(queue, item) >= 0;) {
            item.function(item.pad, item.pipe);
        }
    } while (!queue.stop.Load());
    return nullptr;
}

}  // namespace

void IspMidThreadWqInit(IspMidThreadWq& queue) {
    queue.stop.Store(false);
    CamOsTsemInit(&queue.posted, 0);

    auto* slots = static_cast<IspMidThreadWqItem*>(CamOsMemCalloc(kSlots, sizeof(IspMidThreadWqItem)));
    VEMO_LOG_IF(slots == nullptr, "\n[%s] tWorks Alloc FAIL ======------", __func__);
    IspMidThreadWqClean(queue, slots);
    queue.thread.Emplace().Start("IspMidThreadWq", kThreadPriority, IspMidThreadWqProc, &queue);
}

void IspMidThreadWqDeinit(IspMidThreadWq& queue) {
    queue.stop.Store(true);
    CamOsTsemUp(&queue.posted);
    queue.thread.Reset();

    IspMidThreadWqItem* slots = queue.slots;
    IspMidThreadWqClean(queue, nullptr);
    CamOsMemRelease(slots);
    CamOsTsemDeinit(&queue.posted);
}

s32 IspMidThreadWqAdd(IspMidThreadWq& queue, void (*function)(u32, u32), u32 pad, u32 pipe) {
    const Guard guard(queue.postLock);
    if (function == nullptr || queue.slots == nullptr) {
        return kFailed;
    }
    if (queue.pending.Load() >= kSlots) {
        return kThreadQueueFull;
    }
    queue.slots[queue.writeIndex] = {function, pad, pipe, true};
    queue.writeIndex = (queue.writeIndex + 1) % kSlots;
    const u32 pending = queue.pending.Add(1);
    CamOsTsemUp(&queue.posted);
    return static_cast<s32>(pending);
}

void IspMidThreadWqFlush(IspMidThreadWq& queue) {
    IspMidThreadWqClean(queue, queue.slots);
}

}  // namespace vemo::ispmid
