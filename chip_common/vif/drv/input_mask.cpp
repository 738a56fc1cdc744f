/*
 * Decides whether a channel's input is masked, by collecting the wishes of several requesters.
 * Each has a bit per channel, and the input is masked while at least one bit is set. A request
 * either reaches the hardware at once or is only recorded, and then a triggered change brings it
 * there at the end of a frame. Requests and hardware writes share one spin lock.
 */
#include "vif/drv/input_mask.h"

#include "base/atomic.h"
#include "base/sync.h"
#include "base/time.h"
#include "vif/drv/context.h"
#include "vif/hal/fifo.h"

namespace vemo::vif {
namespace {

constexpr u32 kRequesterCount = 8;

struct InputMask {
    // Starts out masked for the upper layer, so no input opens before someone asks for it.
    Atomic<u8> requesters = 1 << kMaskForUpperLayer;  // a bit each
    Atomic<bool> changePending;
};

// Keeps the hardware in step with the requests, which come from threads, the skip timer and the interrupt.
constinit SpinLock gLock;
constinit std::array<InputMask, kChannelCount> gMasks;

// With bits 1 and 3 set (0x0A), clearing bit 1 leaves 0x08, so the input stays masked. A requester
// of 8 or more gets an empty bit and changes nothing.
void Record(u32 channel, bool masked, u32 requester) {
    const u8 bit = requester < kRequesterCount ? 1 << requester : 0;
    if (masked) {
        gMasks[channel].requesters.SetBits(bit);
    } else {
        gMasks[channel].requesters.ClearBits(bit);
    }
}

bool Apply(u32 channel) {
    return HalVif_SensorMask(channel, DrvVif_GetInputMask(channel));
}

bool IsUsable(u32 channel) {
    return channel < kChannelCount && IsProbed();
}

}  // namespace

void InitInputMasks() {
    for (InputMask& mask : gMasks) {
        mask.requesters.Store(0);
        mask.changePending.Store(false);
    }
    // Goes through the IsUsable test, so it takes effect only once IsProbed() is true.
    MaskEveryInput();
}

void MaskEveryInput() {
    for (u32 channel = 0; channel < kChannelCount; ++channel) {
        DrvVif_InputMask(channel, true, kMaskForUpperLayer);
    }
}

int DrvVif_InputMask(u32 channel, bool masked, u32 requester) {
    if (!IsUsable(channel)) {
        return -1;
    }
    // Held over both steps. Otherwise two callers could write to the hardware in the opposite
    // order of their requests and leave it with the older state.
    const Guard guard(gLock);
    Record(channel, masked, requester);
    return Apply(channel);
}

// The hardware keeps its old mask until the next Apply for this channel, which a triggered change
// can bring.
int DrvVif_InputMaskFrameSync(u32 channel, bool masked, u32 requester) {
    if (!IsUsable(channel)) {
        return -1;
    }
    const Guard guard(gLock);
    Record(channel, masked, requester);
    return 0;
}

int DrvVif_TriggerMaskChange(u32 channel) {
    if (!IsUsable(channel)) {
        return -1;
    }
    gMasks[channel].changePending.Store(true);
    return 1;
}

bool DrvVif_CheckMaskChange(u32 channel) {
    return gMasks[channel].changePending.Load();
}

void DrvVif_ClearMaskChange(u32 channel) {
    gMasks[channel].changePending.Store(false);
}

void ApplyMaskChange(u32 channel) {
    // Cleared first, so that a request made meanwhile on another CPU is served at the next frame.
    DrvVif_ClearMaskChange(channel);
    // The first channel of an HDR group acts for its neighbour too, under one lock, so that no
    // other request comes between the two exposures.
    if (SubChannelOf(channel) == 0 && DrvVif_GetHdrMode(GroupOf(channel)) != kVifHdrOff) {
        const Guard guard(gLock);
        Apply(channel);
        Apply(channel + 1);
    }
}

bool DrvVif_GetInputMask(u32 channel) {
    return gMasks[channel].requesters.Load() != 0;
}

bool DrvVif_GetStreamMask(u32 channel) {
    // A channel out of range counts as masked, and the test also keeps it away from the table.
    return channel >= kChannelCount || DrvVif_GetInputMask(channel);
}

bool DrvVif_CheckMaskStatus(u32 channel) {
    return HalVif_GetSensorMask(channel);
}

int DrvVif_CheckInputMask(u32 channel, bool masked) {
    constexpr u32 kPolls = 2000;
    constexpr u32 kPollIntervalUs = 500;
    const auto reached = [&] { return DrvVif_CheckMaskStatus(channel) == masked; };
    return Retry(kPolls, reached, [] { CamOsUsSleep(kPollIntervalUs); }) ? 0 : -1;
}

}  // namespace vemo::vif
