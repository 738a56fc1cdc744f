// The eight buffers that a port holds.
//
//   idle -> queued        the upper layer lends a buffer
//        -> filling       a line-count interrupt programs it into the write DMA, for the next frame
//        -> ready         a frame start finds that the DMA has finished it and moved on to the next
//        -> idle          the upper layer takes it back
//
// From the dequeue index on, a ring holds its ready and discarded slots, then from the fill index on at most two
// filling ones and the queued ones, and from the write index on the idle ones.
#pragma once

#include <vemo/vif.h>

#include <array>

#include "base/atomic.h"
#include "base/sync.h"
#include "vif/hal/ids.h"
#include "vif/hal/log.h"

namespace vemo::vif {

enum class SlotState : u8 {
    Queued = kVifBufferQueued,
    Filling = kVifBufferFilling,
    Ready = kVifBufferReady,
    Idle = kVifBufferIdle,
    Discarded = kVifBufferDiscarded,  // completed without an address; never handed back
};

constexpr u32 kPitchUnitBytes = 16;

struct VifFrameBuf {
    SlotState state = SlotState::Idle;

    BusAddr address{};
    BusAddr secondAddress{};  // of the second field or the second exposure
    u16 pitchUnits = 0;
    bool twoFields = false;
    bool hdr = false;  // the second exposure goes through the next ring's DMA

    VifRect crop{};
    VifPixelFormat pixelFormat = 0;
    VifPrecision precision = 0;
    u32 user = 0;

    u64 timeStamp = 0;
    u64 frameNumber = 0;
    bool dropped = false;

    bool secondFieldDue = false;
    bool firstFieldWritten = false;
    bool secondFieldWritten = false;
    bool fenceMissedOnce = false;
};

constexpr u32 kEveryFrame = 0xFFFFFFFF;

struct RingCounters {
    u32 frameStarts = 0;
    u32 ready = 0;
    u32 noBuffer = 0;
};

struct VifRingBuf {
    static constexpr u8 After(u8 slot) { return (slot + 1) % kVifRingSlotCount; }

    // The fill and write indices are equal both when the ring is empty and when it is full.
    bool HasBufferToFill() const {
        return slots[fillIndex].state == SlotState::Queued || slots[fillIndex].state == SlotState::Filling;
    }

    // Guards all but the last member. Handing an unfinished buffer back moves the interrupt's index too.
    SpinLock lock;
    std::array<VifFrameBuf, kVifRingSlotCount> slots;
    u8 fillIndex = 0;
    u8 writeIndex = 0;
    u8 dequeueIndex = 0;
    bool streamStarted = false;
    u32 frameRateMask = kEveryFrame;
    RingCounters counters;
    u64 sequence = 0;  // 48 bits

    Atomic<u64> sequenceAtFrameStart;
};

/// By ring index.
extern constinit std::array<VifRingBuf, kRingCount> gstRingBuf;

void initialSHMRing();
/// Forgets the ring's buffers. The frame sequence runs on.
int resetSHMRingByChnID(u32 ring);

// These return -1 for a channel that no pipe carries.
int DrvVif_QueueFrameBuffer(u32 device, u32 port, const VifRingBufElm& buffer);
int DrvVif_QueryFrames(u32 channel, u32 port, u32* ready);
int DrvVif_DequeueFrameBuffer(u32 channel, u32 port, VifRingBufElm* buffer);
int DrvVif_PortStatQuery(u32 pipe, u32 port, VifPortStat* stat);
int DrvVif_setChnFPSBitMask(u32 channel, u32 port, VifFrameRate rate, const u32* manualMask = nullptr);

/// Switches the trace of one ring. -1 for an index above 31.
int VIFPipeDbgSetEn(u32 ring, bool on);
bool VIFPipeDbgGetEn(u32 ring);

}  // namespace vemo::vif

#define VIF_RING_TRACE(ring, ...) \
    VEMO_LOG_IF(VIFPipeDbgGetEn(ring) && (VIFLogGetEn() & kLogWarning), VEMO_DEBUG __VA_ARGS__)
