// The thread that does what the sensor's frame-done interrupt may not: talk to the sensor.
#pragma once

#include "base/atomic.h"
#include "base/memory.h"
#include "base/sync.h"
#include "base/thread.h"

namespace vemo::ispmid {

struct IspMidThreadWqItem {
    void (*function)(u32 pad, u32 pipe);
    u32 pad;
    u32 pipe;
    bool valid;
};

// The posting and the taking side meet only in `pending`, so the interrupt never waits for the thread. What resets or
// frees the slots takes both locks.
struct IspMidThreadWq {
    SpinLock postLock;
    u32 writeIndex = 0;

    Mutex takeLock;
    u32 readIndex = 0;

    Atomic<u32> pending;
    CamOsTsem posted{};
    IspMidThreadWqItem* slots = nullptr;
    Slot<Thread> thread;
    Atomic<bool> stop;
};

constexpr s32 kThreadQueueFull = -2;

void IspMidThreadWqInit(IspMidThreadWq& queue);
// Waits for the running call, so the caller must not hold the core mutex.
void IspMidThreadWqDeinit(IspMidThreadWq& queue);

// Answers the number of calls pending, -1 or kThreadQueueFull. Any context.
s32 IspMidThreadWqAdd(IspMidThreadWq& queue, void (*function)(u32, u32), u32 pad, u32 pipe);
// Drops the calls that have not started.
void IspMidThreadWqFlush(IspMidThreadWq& queue);

}  // namespace vemo::ispmid
