// The frames that have been submitted and are not done yet, oldest first, of all frame-mode channels together.
#pragma once

#include <vemo/isp_stats.h>

#include "base/atomic.h"
#include "base/memory.h"
#include "ispmid/drv/buf_pool.h"

namespace vemo::ispmid {

constexpr s32 kNoMloadFrame = -1;

struct IspFrameCtxtRecord {
    u32 channel;
    u32 fence;  // the ISP reports its low 16 bits when the frame is done
    u64 meta;
    BufPoolEntry* statisticsBuffer;
    IspStatisBufInfo statistics;
    s32 mloadFrame;
    u32 openFence;  // tells a frame of an earlier opening, whose buffers are gone
};

// For one producer and one consumer, which share only the count.
struct IspFrameCtxtRing {
    Buffer<IspFrameCtxtRecord> records;
    Atomic<u32> count;
    u32 writeIndex = 0;
    u32 readIndex = 0;
};

// Null when there is no memory. Every function takes a null ring.
IspFrameCtxtRing* IspFrameCtxtRingBufCreate(u32 capacity);
void IspFrameCtxtRingBufRelease(IspFrameCtxtRing* ring);

// Both answer the new count, or -1 when the ring is full or empty.
s32 IspFrameCtxtRingBufPush(IspFrameCtxtRing* ring, const IspFrameCtxtRecord& record);
s32 IspFrameCtxtRingBufPop(IspFrameCtxtRing* ring, IspFrameCtxtRecord& record);

void IspFrameCtxtRingBufFlush(IspFrameCtxtRing* ring);
u32 IspFrameCtxtRingBufStatus(const IspFrameCtxtRing* ring);
bool HasRoom(const IspFrameCtxtRing* ring);

}  // namespace vemo::ispmid
