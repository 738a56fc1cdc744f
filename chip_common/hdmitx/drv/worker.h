// The task that runs the link's state machine, and the timer and interrupt that wake it.
#pragma once

#include "hdmitx/hal/transmitter.h"

namespace vemo::hdmitx {

// Events accumulate: several of a kind between two wake-ups count as one.
constexpr u32 kEventStep = 0x01;
constexpr u32 kEventStop = 0x02;
constexpr u32 kEventRxSampled = 0x04;
constexpr u32 kEventReadRx = 0x80;

void PostEvent(u32 events);

// The receiver status as the timer last saw it, or as it is now.
RxStatus SampledRxStatus();
RxStatus SampleRxStatus();

// The caller of all of these holds the driver semaphore, except for StopWorker, which waits for the task.
bool StartWorker();
bool HasWorker();
void StopWorker();

// Starts the timer, or its period afresh, and in interrupt mode requests the interrupt of the hot-plug GPIO.
void WatchHotPlug();
// Stops the timer only.
void PauseWatch();
bool HasWatched();

}  // namespace vemo::hdmitx
