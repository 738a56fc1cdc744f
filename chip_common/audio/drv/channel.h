// The state of a PCM channel, which its life cycle, its transfers and its interrupt handler share.
#pragma once

#include "audio/drv/pcm.h"
#include "base/atomic.h"
#include "base/memory.h"
#include "base/sync.h"
#include "base/thread.h"

namespace vemo::audio {

enum Status : u16 {
    kClosed = 1,
    kConfigured = 2,
    kOpened = 4,
    kPrepared = 8,
    kRunning = 16,
    kXrun = 32,
    kPaused = 64,
};

// The flags are levels, so only one interrupt is on at a time: the period interrupt until it has come, and then the
// boundary interrupt until a transfer has brought the level back.
enum RuntimeState : u16 {
    kUnderrun = 0,
    kWatchingForEmpty = 1,
    kWatchingForFull = 2,
    kOverrun = 3,
    kWatchingPeriod = 4,
    kJustPrepared = 5,
};

// What exists from open to close.
struct Stream {
    static constexpr size_t kNameSize = 20;

    u32 FrameBytes() const { return frameChannels * sampleBytes; }

    char name[kNameSize];
    std::span<u8> ring;
    u32 frameChannels;
    u32 sampleBytes;
    bool interleaved;
    u32 ringFrames;
    u32 periodFrames;
    u32 waitLimitMs;
    u32 position;  // the frame that the caller moves next
    u64 startUs;
    Irq irq;
};

struct Channel {
    bool IsCapture() const { return IsWriter(dma); }
    bool CanTransfer() const { return status == kPrepared || status == kRunning || status == kPaused; }
    void WatchPeriod() {
        state = kWatchingPeriod;
        HalAudDmaIntEnable(dma, {.period = true});
    }

    const DmaChannel dma;

    // Guards all of these, against the interrupt handler too.
    SpinLock lock;
    Status status = kClosed;
    RuntimeState state = kUnderrun;
    // Bytes that were copied but not yet told to the hardware, which counts whole units.
    u32 uncommitted = 0;
    Stream* stream = nullptr;

    Semaphore periodElapsed;
    // Close waits until no transfer is under way.
    Atomic<u32> transfers;
    WaitQueue transfersEnded;
};

Channel& ChannelOf(DmaChannel dma);

// The channel's handler on the line that all four share.
bool DrvAudApiIrqRequest(Stream& stream, Channel& channel);
// Waits for a handler that is running, so the channel's lock must be free. Does nothing when none was requested.
void DrvAudApiIrqFree(Channel& channel);

}  // namespace vemo::audio
