// Sensor drivers may sleep, so what an interrupt or a timer wants of them is done by this queue's thread.
#pragma once

#include <array>

#include "base/atomic.h"
#include "base/thread.h"
#include "base/work_ring.h"

namespace vemo::sensorif {

struct WorkItem {
    void (*function)(u32 argument);
    u32 argument;
    bool valid = false;
};

struct SensorIfWorkQueue {
    WorkRing<WorkItem, 16> ring;
    std::array<WorkItem, decltype(ring)::kSize> items{};

    Atomic<bool> stopping;
    Slot<Thread> thread;
};

extern constinit SensorIfWorkQueue gSensorIfWorkPool;

/// False when the thread cannot be started.
bool SensorIfThreadWqInit(SensorIfWorkQueue& queue);
/// Waits for the item that is running; the rest is dropped.
void SensorIfThreadWqDeinit(SensorIfWorkQueue& queue);

/// Returns the items now queued, or -1 when the queue is full. Any context.
int SensorIfThreadWqAdd(SensorIfWorkQueue& queue, void (*function)(u32), u32 argument);
/// Returns the items left, or -1 when there was none.
int SensorIfThreadWqGet(SensorIfWorkQueue& queue, WorkItem& item);

/// Both drop what is queued without running it. The first returns -1 when that was nothing.
int SensorIfThreadWqClean(SensorIfWorkQueue& queue);
void SensorIfThreadWqFlush(SensorIfWorkQueue& queue);

}  // namespace vemo::sensorif
