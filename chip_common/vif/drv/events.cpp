/*
 * Stores the upper layer's callbacks and calls them when the matching event arrives. Threads
 * register into a table that interrupts read without a lock, which is why its entries are atomics.
 * Frame ends come in through DrvVif_DoVifFrameEndCb, either directly or from the write DMA's
 * completion, which first has to be traced from its ring to a channel.
 */
#include "vif/drv/events.h"

#include "base/atomic.h"
#include "vif/drv/context.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

class Listener {
public:
    // The callback is taken out first and put in last. An event that starts between these steps
    // finds none and is dropped, instead of pairing the old callback with the new user value.
    void Set(VifEventCallback callback, u32 user) {
        _callback.Store(nullptr);
        _user.Store(user);
        _callback.Store(callback);
    }

    void Tell(u32 index, VifEventType event, void* data = nullptr) const {
        // Loaded once, so that the null test and the call see the same callback even if Set runs
        // in between.
        if (const VifEventCallback callback = _callback.Load()) {
            callback(index, event, data, _user.Load());
        }
    }

private:
    Atomic<VifEventCallback> _callback;
    Atomic<u32> _user;
};

struct Listeners {
    Listener frameStart;
    Listener lineCount;
    Listener frameEnd;
    Listener fifoFull;
    VifFrameInfo frameInfo{};
};

constinit std::array<Listeners, kChannelCount> gListeners;

}  // namespace

void ClearEventCallbacks() {
    for (Listeners& channel : gListeners) {
        for (Listener* listener : {&channel.frameStart, &channel.lineCount, &channel.frameEnd, &channel.fifoFull}) {
            listener->Set(nullptr, 0);
        }
    }
}

void DrvVif_RegisterFrameStartCb(u32 channel, VifEventCallback callback, u32 user) {
    gListeners[channel].frameStart.Set(callback, user);
}

void DrvVif_RegisterLineCntCb(u32 channel, VifEventCallback callback, u32 user) {
    gListeners[channel].lineCount.Set(callback, user);
}

void DrvVif_RegisterFrameEndCb(u32 channel, VifEventCallback callback, u32 user) {
    gListeners[channel].frameEnd.Set(callback, user);
}

void DrvVif_RegisterFifoFullCb(u32 group, VifEventCallback callback, u32 user) {
    // Indexed by group, unlike the three others, which go by channel.
    gListeners[group].fifoFull.Set(callback, user);
}

void DrvVif_DoVifFrameStartCb(u32 channel) {
    gListeners[channel].frameStart.Tell(channel, kVifEventFrameStart);
}

void DrvVif_DoVifLineCntCb(u32 channel) {
    gListeners[channel].lineCount.Tell(channel, kVifEventLineCountHit);
}

void DrvVif_DoVifFrameEndCb(u32 channel) {
    // The callback gets a pointer to the channel's static entry, not a copy. The frame is counted
    // after it returns, and also when nobody listens.
    gListeners[channel].frameEnd.Tell(channel, kVifEventFrameEnd, &gListeners[channel].frameInfo);
    ++vif_drv_ctx.channels[channel].totalFrames;
}

void DrvVif_DoVifFifoFullEventCb(u32 group) {
    VIF_WARN("DrvVif_DoVifFifoFullEventCb Fifo=%d\n", group);
    gListeners[group].fifoFull.Tell(group, kVifEventFifoFull);
}

void DrvVifWdmaDoneCb(u32 ring) {
    const u32 channel = DrvVif_GetPhyChnByPipe(PipeOf(ring));
    // A ring whose pipe has no channel is ignored. Outside kVifFrameMode a finished DMA does not
    // count as the frame's end.
    if (channel != kVifNone && DrvVif_GetWorkMode(channel) == kVifFrameMode) {
        DrvVif_DoVifFrameEndCb(channel);
    }
}

}  // namespace vemo::vif
