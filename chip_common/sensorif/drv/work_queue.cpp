#include "sensorif/drv/work_queue.h"

namespace vemo::sensorif {
namespace {

constexpr u32 kThreadPriority = 95;
constexpr u32 kLongestSleepMs = 5000;

void* SensorIfThreadWqProc(void* argument) {
    SensorIfWorkQueue& queue = *static_cast<SensorIfWorkQueue*>(argument);
    while (!queue.stopping.Load()) {
        if (queue.ring.Wait(kLongestSleepMs) != CAM_OS_OK) {
            continue;
        }
        for (WorkItem item{}; !queue.stopping.Load() && SensorIfThreadWqGet(queue, item) >= 0;) {
            item.function(item.argument);
        }
    }
    return nullptr;
}

}  // namespace

constinit SensorIfWorkQueue gSensorIfWorkPool;

bool SensorIfThreadWqInit(SensorIfWorkQueue& queue) {
    queue.ring.Use(queue.items.data());
    queue.ring.OpenSemaphore();
    queue.stopping.Store(false);
    return queue.thread.Emplace().Start("SensorIfThreadWq", kThreadPriority, SensorIfThreadWqProc, &queue);
}

void SensorIfThreadWqDeinit(SensorIfWorkQueue& queue) {
    queue.stopping.Store(true);
    queue.ring.Wake();
    queue.thread.Reset();
}

int SensorIfThreadWqAdd(SensorIfWorkQueue& queue, void (*function)(u32), u32 argument) {
    if (function == nullptr) {
        return -1;
    }
    const s32 count = queue.ring.Post({function, argument});
    return count < 0 ? -1 : count;
}

int SensorIfThreadWqGet(SensorIfWorkQueue& queue, WorkItem& item) {
    static_assert(decltype(queue.ring)::kNone == -1);
    return queue.ring.Take(item);
}

int SensorIfThreadWqClean(SensorIfWorkQueue& queue) {
    const bool queued = queue.ring.Pending() != 0;
    queue.ring.Flush();
    return queued ? 0 : -1;
}

void SensorIfThreadWqFlush(SensorIfWorkQueue& queue) {
    queue.ring.Flush();
}

}  // namespace vemo::sensorif
