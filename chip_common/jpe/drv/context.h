// One stream of pictures: its encoder, and its share in the device.
#pragma once

#include "base/atomic.h"
#include "jpe/drv/device.h"

struct JpeContext : vemo::Pinned {
    struct CallCount {
        vemo::Atomic<u32> entered;
        vemo::Atomic<u32> left;
    };

    static constexpr vemo::jpe::hal::MacroblockPosition kNoPosition{-1, -1};

    JpeDevice* device = nullptr;
    u32 id = 0;

    // One fire at a time, from the taking of its frame on. It guards the frame's records and the job program, since
    // `lock` is let go of between them and while the fire waits for the engine.
    vemo::Mutex firing;

    vemo::Mutex lock;
    vemo::jpe::Counted<vemo::jpe::JpeOpsCB> ops;
    // Pictures that have a job and have not been collected.
    u32 firedTasks = 0;
    // Where the engine was at the last status check.
    vemo::jpe::hal::MacroblockPosition lastPosition = kNoPosition;

    vemo::jpe::ContextWindows windows{};
    CallCount fires;
    CallCount collections;
    CallCount cancels;
};

namespace vemo::jpe {

// Counts a call as it enters and as it leaves, so that /proc shows one that hangs.
class [[nodiscard]] CountedCall : Pinned {
public:
    explicit CountedCall(JpeContext::CallCount& count) : _count(count) { _count.entered.Add(1); }
    ~CountedCall() { _count.left.Add(1); }

private:
    JpeContext::CallCount& _count;
};

// Null when there is no slot or no memory.
JpeContext* JpeCtxAcquire(JpeDevice& device);
// Refuses while a picture is in flight.
[[nodiscard]] bool _JpeCtxRelease(JpeContext& context);

template <typename Record>
auto JpeCtxSetCfg(JpeContext& context, const Record& record) {
    const Guard guard(context.lock);
    return context.ops->_SetConf(record);
}

template <typename Record>
Record JpeCtxGetCfg(JpeContext& context) {
    Record record{};
    const Guard guard(context.lock);
    context.ops->_GetConf(record);
    return record;
}

// Needs `firing`. Answers kOk, kFailed or VEMO_CODEC_ERR_NO_ROOM.
s32 JpeCtxEncFireAndReturn(JpeContext& context);
CollectedJob JpeCtxEncPostProc(JpeContext& context);
JobStatus JpeCtxCheckInstanceStatus(JpeContext& context);

// Visits the device's contexts in the order of their ids, each under its lock.
template <typename Visit>
void ForEachContext(JpeDevice& device, Visit visit) {
    const Guard table(device.contextsLock);
    for (JpeContext* context : device.contexts) {
        if (context != nullptr) {
            const Guard guard(context->lock);
            visit(*context);
        }
    }
}

}  // namespace vemo::jpe
