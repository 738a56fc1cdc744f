#include "ispmid/drv/thread_queue.h"

#include "base/log.h"
#include "ispmid/drv/modes.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kThreadPriority = 99;
constexpr u32 kWaitMs = 5000;

// Answers the number of calls still pending, or -1.
s32 IspMidThreadWqGet(IspMidThreadWq& queue, IspMidThreadWqItem& item) {
    static_assert(kFailed == decltype(queue.ring)::kNone);
    return queue.ring.Take(item);
}

// Drops what is pending, and goes on with `slots`, which may be null.
void IspMidThreadWqClean(IspMidThreadWq& queue, IspMidThreadWqItem* slots) {
    queue.ring.Use(slots);
}

// One wake-up takes everything, so the wake-ups of the later calls find nothing.
void* IspMidThreadWqProc(void* argument) {
    IspMidThreadWq& queue = *static_cast<IspMidThreadWq*>(argument);
    do {
        const int result = queue.ring.Wait(kWaitMs);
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
    queue.ring.OpenSemaphore();

    constexpr u32 kSlots = decltype(queue.ring)::kSize;
    IspMidThreadWqItem* slots = queue.storage.Emplace(kSlots).data();
    VEMO_LOG_IF(slots == nullptr, "\n[%s] tWorks Alloc FAIL ======------", __func__);
    // Without a thread the ring would only fill up: every post then fails, and a channel is not opened.
    const bool started = queue.thread.Emplace().Start("IspMidThreadWq", kThreadPriority, IspMidThreadWqProc, &queue);
    IspMidThreadWqClean(queue, started ? slots : nullptr);
}

bool IspMidThreadWqWorks(const IspMidThreadWq& queue) {
    return queue.ring.Entries() != nullptr;
}

void IspMidThreadWqDeinit(IspMidThreadWq& queue) {
    queue.stop.Store(true);
    queue.ring.Wake();
    queue.thread.Reset();

    IspMidThreadWqClean(queue, nullptr);
    queue.storage.Reset();
    queue.ring.CloseSemaphore();
}

s32 IspMidThreadWqAdd(IspMidThreadWq& queue, void (*function)(u32, u32), u32 pad, u32 pipe) {
    if (function == nullptr) {
        return kFailed;
    }
    static_assert(kFailed == decltype(queue.ring)::kNoRing);
    return queue.ring.Post({function, pad, pipe, true});
}

void IspMidThreadWqFlush(IspMidThreadWq& queue) {
    IspMidThreadWqClean(queue, queue.ring.Entries());
}

}  // namespace vemo::ispmid
