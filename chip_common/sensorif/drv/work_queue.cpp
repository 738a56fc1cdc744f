#include "sensorif/drv/work_queue.h"

namespace vemo::sensorif {
namespace {

constexpr u32 kThreadPriority = 95;
constexpr u32 kLongestSleepMs = 5000;

void* SensorIfThreadWqProc(void* argument) {
    SensorIfWorkQueue& queue = *static_cast<SensorIfWorkQueue*>(argument);
    while (!queue.stopping.Load()) {
        if (!queue.wakeUp.DownWithin(kLongestSleepMs)) {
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
    SensorIfThreadWqFlush(queue);
    queue.wakeUp.Reset(0);
    queue.stopping.Store(false);
    return queue.thread.Emplace().Start("SensorIfThreadWq", kThreadPriority, SensorIfThreadWqProc, &queue);
}

void SensorIfThreadWqDeinit(SensorIfWorkQueue& queue) {
    queue.stopping.Store(true);
    queue.wakeUp.Up();
    queue.thread.Reset();
}

int SensorIfThreadWqAdd(SensorIfWorkQueue& queue, void (*function)(u32), u32 argument) {
    u32 count = 0;
    {
        const Guard guard(queue.lock);
        if (function == nullptr || queue.count == queue.items.size()) {
            return -1;
        }
        queue.items[(queue.readIndex + queue.count) % queue.items.size()] = {function, argument};
        count = ++queue.count;
    }
    queue.wakeUp.Up();
    return static_cast<int>(count);
}

int SensorIfThreadWqGet(SensorIfWorkQueue& queue, WorkItem& item) {
    const Guard guard(queue.lock);
    if (queue.count == 0) {
        return -1;
    }
    item = queue.items[queue.readIndex];
    queue.readIndex = (queue.readIndex + 1) % queue.items.size();
    return static_cast<int>(--queue.count);
}

int SensorIfThreadWqClean(SensorIfWorkQueue& queue) {
    const Guard guard(queue.lock);
    return std::exchange(queue.count, 0) != 0 ? 0 : -1;
}

void SensorIfThreadWqFlush(SensorIfWorkQueue& queue) {
    const Guard guard(queue.lock);
    queue.count = 0;
    queue.readIndex = 0;
}

}  // namespace vemo::sensorif
