/*
 * Moves the upper layer's buffers through the slots of a ring, one ring for each port of each
 * pipe. Queueing fills the slot at the write index, dequeueing empties the one at the dequeue
 * index, and both indices wrap around. Callers name a channel, which is turned into a ring through
 * the pipe that carries it; the work then runs under that ring's lock. Slots marked discarded are
 * freed along the way by queueing, querying and dequeueing.
 */
#include "vif/drv/ring.h"

#include <algorithm>
#include <optional>

#include "base/math.h"
#include "vif/drv/capture.h"
#include "vif/drv/context.h"
#include "vif/drv/raw_store.h"
#include "vif/hal/input.h"
#include "vif/input.h"
#include "vif/routing.h"

namespace vemo::vif {
namespace {

constexpr u32 kTraceableRings = 32;
constinit LogMask gTracedRings;

// By VifFrameRate: a bit for each of 32 frames.
constexpr std::array<u32, 5> kFrameRateMasks = {kEveryFrame, 0x55555555, 0x11111111, 0x01010101, 0x77777777};

// The result follows the pipe that carries the channel now, so a channel moved to another pipe
// reaches another ring.
std::optional<u32> RingIndexOf(u32 channel, u32 port) {
    u32 pipe = kVifNone;
    if (port >= kVifPortCount || DrvVif_GetPipeByPhyChn(channel, &pipe) != 0) {
        return std::nullopt;
    }
    return RingOf(pipe, port);
}

VifFrameBuf QueuedSlot(const VifRingBufElm& buffer, VifHdrMode hdr) {
    VifFrameBuf slot{
        .state = SlotState::Queued,
        .address = buffer.address,
        .pitchUnits = static_cast<u16>(buffer.pitch / kPitchUnitBytes),
        .crop = buffer.crop,
        .pixelFormat = buffer.pixelFormat,
        .precision = buffer.precision,
        .user = buffer.user,
        .timeStamp = buffer.timeStamp,
    };
    // Each field fills every second line.
    if (buffer.scanMode == kVifScanTwoFields) {
        slot.twoFields = true;
        // Skipping the other field's lines doubles the pitch: for 1920 bytes a line, 120 units
        // become 240, and the second field starts 1920 bytes in.
        slot.pitchUnits *= 2;
        slot.secondAddress = buffer.address + buffer.pitch;
    }
    if (IsTwoDeviceHdr(hdr)) {
        slot.hdr = true;
        // The second exposure follows the last line of the first: a pitch of 2048 and a height of
        // 1080 put it 2211840 bytes further on. This replaces an address set for a second field.
        slot.secondAddress = buffer.address + buffer.pitch * buffer.crop.height;
    }
    // Without a first address the sums above are mere offsets, so the second address is marked as
    // absent too.
    if (!HasMemory(buffer.address)) {
        slot.secondAddress = kNoBuffer;
    }
    return slot;
}

void Describe(const VifFrameBuf& slot, u32 ringIndex, VifRingBufElm& buffer) {
    constexpr u32 kRingIndexShift = 56;
    buffer.address = slot.address;
    buffer.addressHigh = 0;
    buffer.secondPlane = kNoBuffer;
    buffer.secondPlaneHigh = 0;
    buffer.pitch = slot.pitchUnits * kPitchUnitBytes;
    buffer.secondPlanePitch = 0;
    buffer.crop = slot.crop;
    buffer.timeStamp = slot.timeStamp;
    buffer.status = Raw(slot.state);
    buffer.scanMode = 0;
    buffer.user = slot.user;
    buffer.pixelFormat = slot.pixelFormat;
    buffer.precision = slot.precision;
    // The ring's index goes into the top byte: frame 5 of ring 2 reads 0x0200000000000005.
    buffer.frameNumber = slot.frameNumber + (u64{ringIndex} << kRingIndexShift);
    buffer.dropped = slot.dropped;
}

void FreeOldest(VifRingBuf& ring) {
    // Only the state changes here. The other members keep their old values until queueing
    // overwrites the whole slot.
    ring.slots[ring.dequeueIndex].state = SlotState::Idle;
    ring.dequeueIndex = VifRingBuf::After(ring.dequeueIndex);
}

void RecycleDiscarded(VifRingBuf& ring) {
    // This ends even when every slot is discarded, because after one lap it meets a slot that it
    // has just made idle.
    while (ring.slots[ring.dequeueIndex].state == SlotState::Discarded) {
        FreeOldest(ring);
    }
}

// Runs `use(ring, index)` under the ring's lock, for the channel's port. -1 when no pipe carries the channel.
template <typename Use>
int WithRing(u32 channel, u32 port, Use use) {
    const std::optional<u32> index = RingIndexOf(channel, port);
    if (!index) {
        return -1;
    }
    VifRingBuf& ring = gstRingBuf[*index];
    // The guard lives until `use` returns, so the callbacks can test a slot and move an index as
    // one step.
    const Guard guard(ring.lock);
    return use(ring, *index);
}

// A BT656 group counts the pixels of all its channels together.
u32 ChannelsOnBus(u32 group) {
    // A mode of 1 gives 2 channels and a mode of 2 gives 4. Other buses and larger modes give 1,
    // so the result can serve as a divisor.
    const VifMultiplexMode mode = DrvVif_GetMultiplexMode(group);
    return IsBt656Family(DrvVif_GetIntfMode(group)) && mode <= kVifMultiplexFour ? 1u << mode : 1;
}

}  // namespace

constinit std::array<VifRingBuf, kRingCount> gstRingBuf;

void initialSHMRing() {
    for (u32 index = 0; index < kRingCount; ++index) {
        resetSHMRingByChnID(index);
        // The reset leaves both sequence members alone, so they are cleared separately.
        gstRingBuf[index].sequence = 0;
        gstRingBuf[index].sequenceAtFrameStart.Store(0);
    }
}

// The index is a ring's, pipe + pipe count x port, and not a channel's.
int resetSHMRingByChnID(u32 index) {
    if (index >= kRingCount) {
        return -1;
    }
    VifRingBuf& ring = gstRingBuf[index];
    const Guard guard(ring.lock);
    std::ranges::fill(ring.slots, VifFrameBuf{});
    ring.fillIndex = 0;
    ring.writeIndex = 0;
    ring.dequeueIndex = 0;
    ring.streamStarted = false;
    // A reduced frame rate does not survive a reset and has to be set again afterwards.
    ring.frameRateMask = kEveryFrame;
    ring.counters = {};
    return 0;
}

int DrvVif_QueueFrameBuffer(u32 device, u32 port, const VifRingBufElm& buffer) {
    // Inside the lambda `__func__` would name its call operator, so the outer name is captured for
    // the message.
    return WithRing(device, port, [&, function = __func__](VifRingBuf& ring, u32 index) {
        VifFrameBuf& slot = ring.slots[ring.writeIndex];
        // The slot's state decides whether there is room, since the write index alone looks the
        // same in a full ring and an empty one.
        if (slot.state != SlotState::Idle) {
            VIF_WARN("%s Ring buffer full!! Waiting for dequeue!! mcu_chn[%d], id[%d], status[%d]\n", function, index,
                     ring.writeIndex, Raw(slot.state));
            return -1;
        }
        slot = QueuedSlot(buffer, DrvVif_GetHdrMode(GroupOf(device)));
        VIF_RING_TRACE(index, "Q ring%d wr%d 0x%x\n", index, ring.writeIndex, Raw(slot.address));
        ring.writeIndex = VifRingBuf::After(ring.writeIndex);
        RecycleDiscarded(ring);
        return 0;
    });
}

int DrvVif_QueryFrames(u32 channel, u32 port, u32* ready) {
    return WithRing(channel, port, [&](VifRingBuf& ring, u32 /*index*/) {
        RecycleDiscarded(ring);
        u32 count = 0;
        // Counting stops at the first slot that is not ready, so the result is what can be
        // dequeued in a row: with the dequeue index at 6, slots 6, 7 and 0 ready and 1 filling, it
        // is 3. The bound ends the lap when all are ready.
        while (count < kVifRingSlotCount &&
               ring.slots[(ring.dequeueIndex + count) % kVifRingSlotCount].state == SlotState::Ready) {
            ++count;
        }
        *ready = count;
        return 0;
    });
}

int DrvVif_DequeueFrameBuffer(u32 channel, u32 port, VifRingBufElm* buffer) {
    return WithRing(channel, port, [&](VifRingBuf& ring, u32 index) {
        RecycleDiscarded(ring);
        const VifFrameBuf& oldest = ring.slots[ring.dequeueIndex];
        // An empty ring is no error: the caller gets 0 and must look for the idle status in the
        // description.
        if (oldest.state == SlotState::Idle) {
            Describe(VifFrameBuf{}, index, *buffer);
            return 0;
        }
        // `oldest` refers to the live slot, so it is described before it is freed; afterwards its
        // status would read idle.
        Describe(oldest, index, *buffer);
        // What is left here is queued or filling, so the slot is also the one at the fill index,
        // and the capture side has to give it up first.
        if (oldest.state != SlotState::Ready) {
            WithdrawFillSlot(index);
        }
        FreeOldest(ring);
        return 0;
    });
}

int DrvVif_PortStatQuery(u32 pipe, u32 port, VifPortStat* stat) {
    const u32 channel = DrvVif_GetPhyChnByPipe(pipe);
    if (channel == kVifNone) {
        return -1;
    }
    const MeasuredSize measured = HalVif_GetVifInfo(channel);
    *stat = {.measuredPixels = measured.pixels / ChannelsOnBus(GroupOf(channel)), .measuredLines = measured.lines};
    DrvVifIsp_GetDmaInfo(RingOf(pipe, 0), stat->dmaInfo);
    DrvVifIsp_GetSubDmaInfo(RingOf(pipe, 0), stat->subDmaInfo);

    // Indices, counters and states are copied under one lock and so belong to the same moment. The
    // measurements above were taken before it.
    VifRingBuf& ring = gstRingBuf[RingOf(pipe, port)];
    const Guard guard(ring.lock);
    stat->fillIndex = ring.fillIndex;
    stat->writeIndex = ring.writeIndex;
    stat->dequeueIndex = ring.dequeueIndex;
    stat->frameStartCount = ring.counters.frameStarts;
    stat->readyCount = ring.counters.ready;
    stat->noBufferCount = ring.counters.noBuffer;
    std::ranges::transform(ring.slots, stat->slotState, [](const VifFrameBuf& slot) { return Raw(slot.state); });
    return 0;
}

int DrvVif_setChnFPSBitMask(u32 channel, u32 port, VifFrameRate rate, const u32* manualMask) {
    return WithRing(channel, port, [&](VifRingBuf& ring, u32 /*index*/) {
        if (rate == kVifRateManual && manualMask != nullptr) {
            // The manual mask is stored with its bytes reversed: 0x000000FF becomes 0xFF000000.
            ring.frameRateMask = __builtin_bswap32(*manualMask);
        } else {
            // A manual rate without a mask also ends up here. A rate beyond the table keeps every
            // frame.
            ring.frameRateMask = rate < kFrameRateMasks.size() ? kFrameRateMasks[rate] : kEveryFrame;
        }
        return 0;
    });
}

u64 DrvVif_GetSensorFrmCnt64(s32 index) {
    // Takes a ring index, with -1 for none; larger ones wrap around. The counter is atomic, so no
    // lock is needed.
    return index == -1 ? 0 : gstRingBuf[static_cast<u32>(index) % kRingCount].sequenceAtFrameStart.Load();
}

int VIFPipeDbgSetEn(u32 ring, bool on) {
    // The mask has one bit per ring, and shifting a 32-bit one by 32 or more would be undefined.
    if (ring >= kTraceableRings) {
        return -1;
    }
    gTracedRings.Switch(1u << ring, on);
    return 0;
}

bool VIFPipeDbgGetEn(u32 ring) {
    return ring < kTraceableRings && gTracedRings.Has(1u << ring);
}

}  // namespace vemo::vif
