#include "ispmid/drv/frame_ring.h"

#include "ispmid/drv/modes.h"

namespace vemo::ispmid {

IspFrameCtxtRing* IspFrameCtxtRingBufCreate(u32 capacity) {
    Owned<IspFrameCtxtRing> ring = New<IspFrameCtxtRing>();
    if (!ring) {
        return nullptr;
    }
    ring->records = Buffer<IspFrameCtxtRecord>(capacity);
    return ring->records ? ring.Leak() : nullptr;
}

void IspFrameCtxtRingBufRelease(IspFrameCtxtRing* ring) {
    Delete(ring);
}

s32 IspFrameCtxtRingBufPush(IspFrameCtxtRing* ring, const IspFrameCtxtRecord& record) {
    if (!HasRoom(ring)) {
        return kFailed;
    }
    ring->records[ring->writeIndex] = record;
    ring->writeIndex = (ring->writeIndex + 1) % ring->records.size();
    return static_cast<s32>(ring->count.Add(1));
}

s32 IspFrameCtxtRingBufPop(IspFrameCtxtRing* ring, IspFrameCtxtRecord& record) {
    if (IspFrameCtxtRingBufStatus(ring) == 0) {
        return kFailed;
    }
    record = ring->records[ring->readIndex];
    ring->readIndex = (ring->readIndex + 1) % ring->records.size();
    return static_cast<s32>(ring->count.Subtract(1));
}

void IspFrameCtxtRingBufFlush(IspFrameCtxtRing* ring) {
    if (ring != nullptr) {
        ring->writeIndex = 0;
        ring->readIndex = 0;
        ring->count.Store(0);
    }
}

u32 IspFrameCtxtRingBufStatus(const IspFrameCtxtRing* ring) {
    return ring != nullptr ? ring->count.Load() : 0;
}

bool HasRoom(const IspFrameCtxtRing* ring) {
    return ring != nullptr && ring->count.Load() < ring->records.size();
}

}  // namespace vemo::ispmid
