// The thread that does what the sensor's frame-done interrupt may not: talk to the sensor.
#pragma once

#include "base/atomic.h"
#include "base/memory.h"
#include "base/thread.h"
#include "base/work_ring.h"

namespace vemo::ispmid {

struct IspMidThreadWqItem {
    void (*function)(u32 pad, u32 pipe);
    u32 pad;
    u32 pipe;
    bool valid;
};

struct IspMidThreadWq {
    WorkRing<IspMidThreadWqItem, 256> ring;
    Slot<Buffer<IspMidThreadWqItem>> storage;
    Slot<Thread> thread;
    Atomic<bool> stop;
};

constexpr s32 kThreadQueueFull = decltype(IspMidThreadWq::ring)::kFull;

void IspMidThreadWqInit(IspMidThreadWq& queue);
// Whether its slots and its thread came up, so that a post can run.
bool IspMidThreadWqWorks(const IspMidThreadWq& queue);
// Waits for the running call, so the caller must not hold the core mutex.
void IspMidThreadWqDeinit(IspMidThreadWq& queue);

// Answers the number of calls pending, -1 or kThreadQueueFull. Any context.
s32 IspMidThreadWqAdd(IspMidThreadWq& queue, void (*function)(u32, u32), u32 pad, u32 pipe);
// Drops the calls that have not started.
void IspMidThreadWqFlush(IspMidThreadWq& queue);

}  // namespace vemo::ispmid
