// A write DMA takes its settings over at frame start, so each buffer is programmed near the end of the frame before
// its own. It carries its slot number as a fence, which reads back once the frame is written.
#include "vif/drv/capture.h"

#include "vif/drv/context.h"
#include "vif/drv/raw_store.h"
#include "vif/drv/ring.h"
#include "vif/input.h"

namespace vemo::vif {
namespace {

constexpr u32 kNoFence = 255;
constexpr u64 kSequenceMask = (u64{1} << 48) - 1;

constinit Atomic<VifGetPtsCallback> pFuncGetPts;

u32 MemoryUnitOf(BusAddr address) {
    return kMemoryUnit.Get(Raw(address));
}

BusAddr InsideUnit(BusAddr address) {
    return BusAddr{kAddressInUnit.Get(Raw(address))};
}

bool IsFed(u32 ring) {
    return DrvVif_GetPipe2PortStatus(PipeOf(ring), PortIndexOf(ring));
}

u64 TimeStamp() {
    u64 stamp = 0;
    if (const VifGetPtsCallback getPts = pFuncGetPts.Load()) {
        getPts(&stamp);
    }
    return stamp;
}

// One ring, with its lock held.
class Capture {
public:
    explicit Capture(u32 index)
        : _index(index),
          _ring(gstRingBuf[index]),
          _current(_ring.slots[_ring.fillIndex]),
          _next(_ring.slots[VifRingBuf::After(_ring.fillIndex)]) {}

    void OnLineCount() {
        if (!_ring.HasBufferToFill()) {
            ++_ring.counters.noBuffer;
        } else if (_current.secondFieldDue) {
            ArmSecondField();
        } else if (_current.state == SlotState::Queued) {
            StartFilling();
        } else {
            KeepFilling();
        }
    }

    void OnFrameStart() {
        ++_ring.counters.frameStarts;
        _ring.sequenceAtFrameStart.Store(_ring.sequence);
        if (!_ring.HasBufferToFill()) {
            return;
        }
        if (_current.twoFields) {
            NoteWrittenField();
        }
        // Until it has a next buffer, the DMA may still come back to this one.
        if (_current.state == SlotState::Filling && _next.state == SlotState::Filling) {
            Complete();
        }
    }

    void Withdraw() {
        const bool dmaPointsAtIt = _current.state == SlotState::Filling && _next.state != SlotState::Filling;
        if (dmaPointsAtIt && IsFed(_index)) {
            Park();
            DrvVifIsp_RawStorePipeUpdateFieldAddr(_index, kNoBuffer);
        }
        _ring.fillIndex = VifRingBuf::After(_ring.fillIndex);
    }

private:
    u32 Channel() const { return DrvVif_GetPhyChnByPipe(PipeOf(_index)); }
    u32 SecondExposureRing() const { return _index + 1; }
    void CountFrame() { _ring.sequence = (_ring.sequence + 1) & kSequenceMask; }

    void StartFilling() {
        if (!_ring.streamStarted && DrvVif_GetStreamMask(Channel())) {
            return;
        }
        _ring.streamStarted = true;
        CountFrame();
        Program(_ring.fillIndex, true);
    }

    void KeepFilling() {
        CountFrame();
        if (_next.state == SlotState::Filling) {
            return;
        }
        if (_next.state == SlotState::Queued) {
            if (MemoryUnitOf(_next.address) == MemoryUnitOf(_current.address)) {
                return Program(VifRingBuf::After(_ring.fillIndex), false);
            }
            VIF_INFO("Not supported buffer from different miu\n");
        }
        Park();
        ++_ring.counters.noBuffer;
    }

    void ArmSecondField() {
        DrvVifIsp_RawStorePipeTrigger(_index);
        if (const u32 channel = Channel(); channel != kVifNone) {
            DrvVif_SetSkipStartFrame(channel, true);
        }
        _current.secondFieldDue = false;
        _current.firstFieldWritten = false;
        _current.secondFieldWritten = false;
    }

    void Program(u8 slotIndex, bool enableDma) {
        VifFrameBuf& slot = _ring.slots[slotIndex];
        VIF_RING_TRACE(_index, "LC ring%d fill%d 0x%x\n", _index, slotIndex, Raw(slot.address));
        slot.state = SlotState::Filling;
        slot.dropped = false;
        slot.secondFieldDue = slot.twoFields;

        PointAt(_index, slot.address);
        if (slot.twoFields) {
            DrvVifIsp_RawStorePipeUpdateFieldAddr(_index, InsideUnit(slot.secondAddress));
        } else {
            DrvVifIsp_DMA_SetFenceID(_index, slotIndex);
        }
        Arm(_index, slot, enableDma);

        if (slot.hdr) {
            PointAt(SecondExposureRing(), slot.secondAddress);
            DrvVifIsp_DMA_SetFenceID(SecondExposureRing(), slotIndex);
            Arm(SecondExposureRing(), slot, enableDma);
        }
    }

    static void PointAt(u32 ring, BusAddr address) {
        DrvVifIsp_WDMAMiuSel(ring, MemoryUnitOf(address));
        DrvVifIsp_RawStorePipeUpdateAddr(ring, InsideUnit(address));
    }

    static void Arm(u32 ring, const VifFrameBuf& slot, bool enableDma) {
        DrvVifIsp_RawStorePipeUpdatePitch(ring, slot.pitchUnits);
        if (enableDma) {
            DrvVifIsp_WDMAEnable(ring, true);
        }
        DrvVifIsp_RawStorePipeTrigger(ring);
    }

    void Park() const {
        DrvVifIsp_RawStorePipeUpdateAddr(_index, kNoBuffer);
        if (_next.twoFields) {
            DrvVifIsp_RawStorePipeUpdateFieldAddr(_index, kNoBuffer);
            DrvVifIsp_RawStorePipeTrigger(_index);
        } else {
            DrvVifIsp_DMA_SetFenceID(_index, kNoFence);
        }
        if (_current.hdr) {
            DrvVifIsp_RawStorePipeUpdateAddr(SecondExposureRing(), kNoBuffer);
            DrvVifIsp_DMA_SetFenceID(SecondExposureRing(), kNoFence);
        }
    }

    // A buffer starts on a page, and its second field one line further on.
    void NoteWrittenField() {
        if (kLowByte.Get(DrvVifIsp_DMA_GetDoneBase(_index)) != 0) {
            _current.secondFieldWritten = true;
        } else {
            _current.firstFieldWritten = true;
        }
    }

    bool FenceReached(u32 ring) const { return DrvVifIsp_DMA_GetFenceID(ring) == _ring.fillIndex; }

    // False while the DMA is given one more frame to finish.
    bool Judge() {
        if (_current.twoFields) {
            _current.dropped = !(_current.firstFieldWritten && _current.secondFieldWritten);
        } else {
            _current.dropped = !FenceReached(_index);
            if (_current.dropped && !_current.fenceMissedOnce) {
                VIF_RING_TRACE(_index, "FS Check 1'st rd%d  Error\n", _ring.fillIndex);
                _current.fenceMissedOnce = true;
                _current.dropped = false;
                return false;
            }
        }
        // A buffer with only one of its exposures written is no frame.
        if (_current.hdr) {
            _current.dropped = _current.dropped || !FenceReached(SecondExposureRing());
        }
        if (_current.dropped) {
            VIF_RING_TRACE(_index, "drop \n");
        }
        return true;
    }

    void Complete() {
        const bool hasMemory = HasMemory(_current.address);
        _current.timeStamp = TimeStamp();
        if (hasMemory && !Judge()) {
            return;
        }
        _current.state = hasMemory ? SlotState::Ready : SlotState::Discarded;
        _current.frameNumber = _ring.sequence;
        ++_ring.counters.ready;
        _ring.fillIndex = VifRingBuf::After(_ring.fillIndex);
    }

    u32 _index;
    VifRingBuf& _ring;
    VifFrameBuf& _current;
    VifFrameBuf& _next;
};

}  // namespace

void DrvVifFrameStartHandler(u32 ring) {
    const Guard guard(gstRingBuf[ring].lock);
    Capture(ring).OnFrameStart();
}

void DrvVifFrameLineCountHandler(u32 ring) {
    const Guard guard(gstRingBuf[ring].lock);
    // The port may have been switched off on another CPU since the interrupt looked.
    if (IsFed(ring)) {
        Capture(ring).OnLineCount();
    }
}

void StopFeeding(u32 ring) {
    const Guard guard(gstRingBuf[ring].lock);
    DrvVif_SetPipe2PortStatus(PipeOf(ring), PortIndexOf(ring), false);
}

void WithdrawFillSlot(u32 ring) {
    Capture(ring).Withdraw();
}

void SetTimeStampSource(VifGetPtsCallback callback) {
    pFuncGetPts.Store(callback);
}

}  // namespace vemo::vif
