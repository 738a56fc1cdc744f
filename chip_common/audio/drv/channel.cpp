// The life cycle of a PCM channel.
#include "audio/drv/channel.h"

#include <platform/board.h>

#include <algorithm>

#include "audio/drv/board.h"
#include "audio/drv/ports.h"
#include "audio/hal/log.h"
#include "audio/hal/power.h"
#include "base/math.h"
#include "base/time.h"

namespace vemo::audio {
namespace {

// A floor for the wait, so that short periods do not make a transfer give up early.
constexpr u32 kShortestWaitMs = 5000;
constexpr u32 kPeriodsPerWait = 2;

// In whose name parameters are refused, also when they are only checked beforehand.
constexpr char kConfigure[] = "DrvAudConfigDmaParam";

// ChannelOf indexes this with the DMA channel, so each entry must stand at the place its own
// number names.
constinit Channel _gaRuntimeData[kDmaChannelCount] = {
    {AUD_DMA_WRITER1},
    {AUD_DMA_WRITER2},
    {AUD_DMA_READER1},
    {AUD_DMA_READER2},
};
// What DrvAudConfigDmaParam accepted last, kept until DrvAudOpenDma builds a stream from it.
constinit DmaParam _gaDmaParam[kDmaChannelCount];

// Fits the board's call to the callback that DrvAudInit registers; the result is dropped.
void _DrvAudAoAmpEnable(bool on, u32 amplifier) {
    DrvAudApiAoAmpEnable(on ? 1 : 0, amplifier);
}

// A snapshot: the lock is free again on return, so the interrupt handler may change the status
// right after.
Status StatusOf(Channel& channel) {
    const Guard guard(channel.lock);
    return channel.status;
}

// Null when no row has exactly this channel count. The binding itself must be set.
const AudMchBind::Entry* BindingEntry(const DmaParam& param) {
    const auto entry = std::ranges::find(param.binding->entries, param.channels, &AudMchBind::Entry::callerChannels);
    return entry != param.binding->entries.end() ? &*entry : nullptr;
}

// The samples in a frame of the ring. In mono mode a writer keeps one of each pair.
u32 FrameChannels(const DmaParam& param) {
    if (param.binding == nullptr) {
        return param.channels;
    }
    // Relies on a matching row, so HasBindingEntry must have accepted the parameters first. With a
    // row of 4, a caller of 2 channels gets 4 samples a frame, and a mono caller gets 2.
    const u32 nMchExt = BindingEntry(param)->frameChannels;
    return param.channels == 1 ? nMchExt / 2 : nMchExt;
}

bool HasBindingEntry(DmaChannel dma, const DmaParam& param) {
    if (param.binding->entries.empty()) {
        CamOsPrintf("[AUDIO ERROR]in %s, DMA channel = %d, no define mch_bind !\n", kConfigure, dma);
        return false;
    }
    if (BindingEntry(param) == nullptr) {
        CamOsPrintf("[AUDIO ERROR]in %s, DMA channel = %d, no find matched mch_bind ! ptParam->nChannels = %d\n",
                    kConfigure, dma, param.channels);
        return false;
    }
    return true;
}

// Software and hardware wrap at the same place only when the ring is a whole number of frames.
bool RingSuitsFrames(const DmaParam& param) {
    // Four samples of 16 bits make a frame of 8 bytes, so a ring of 4096 bytes suits and one of
    // 4100 does not. Zero is ruled out before the alignment test.
    const u32 frameBytes = FrameChannels(param) * param.sampleBits / 8;
    return param.ring != nullptr && frameBytes != 0 && param.ringBytes != 0 && IsAligned(param.ringBytes, frameBytes) &&
           param.periodBytes <= param.ringBytes;
}

// A writer signals when a period has been filled, a reader when a period has been emptied.
void SetThreshold(DmaChannel dma, const DmaParam& param) {
    if (IsWriter(dma)) {
        // A period of 0 stays 0, without the pipeline's bytes added.
        HalAudDmaWrSetThreshold(dma, param.periodBytes != 0 ? param.periodBytes + kWriterPipelineBytes : 0);
    } else {
        // With a ring of 8192 bytes and a period of 2048 this is 6144, the level at which one
        // period is free. RingSuitsFrames has made sure that it cannot go below zero.
        HalAudDmaRdSetThreshold(dma, param.ringBytes - param.periodBytes);
    }
}

void Describe(Stream& stream, DmaChannel dma, const DmaParam& param) {
    CamOsSnprintf(stream.name, sizeof stream.name, "aio_dma%d", dma);
    stream.ring = {param.ring, param.ringBytes};
    stream.frameChannels = FrameChannels(param);
    stream.sampleBytes = param.sampleBits / 8;
    stream.interleaved = param.interleaved;
    stream.ringFrames = param.ringBytes / stream.FrameBytes();
    stream.periodFrames = param.periodBytes / stream.FrameBytes();
    // 48000 frames at 8000 Hz give 12000 ms, which replaces the floor; 1024 frames at 16000 Hz
    // give 128 ms, and the floor of 5000 holds. A rate of 0 must not be divided by, and
    // DrvAudOpenDma checks the rate later.
    const u32 periodsMs = param.rateHz != 0 ? stream.periodFrames * kPeriodsPerWait * kMsPerSecond / param.rateHz : 0;
    stream.waitLimitMs = std::max(kShortestWaitMs, periodsMs);
}

// Puts another stream, or none, in the channel; the one that was there goes, with its interrupt handler.
void Attach(Channel& channel, Owned<Stream> stream) {
    // Declared before the guard, so it is destroyed after the lock is released. Removing the old
    // interrupt handler waits for a run in progress, and that would never end if the handler
    // needed this lock.
    Owned<Stream> old;
    const Guard guard(channel.lock);
    old.Reset(std::exchange(channel.stream, stream.Leak()));
}

}  // namespace

Channel& ChannelOf(DmaChannel dma) {
    return _gaRuntimeData[dma];
}

// The device tree comes first, since DrvAudApiAoAmpCtrlInit works on the GPIOs read from it. At
// the end each channel's interrupts are turned off, to stay so until a start.
void DrvAudInit() {
    DrvAudApiDtsInit();
    HalAudSetAoAmpCb(_DrvAudAoAmpEnable);
    DrvAudApiAoAmpCtrlInit();
    HalAudMainInit();
    ResetI2sInterfaces();
    for (Channel& channel : _gaRuntimeData) {
        HalAudDmaIntEnable(channel.dma, {});
    }
}

// The channels are closed before the block is shut down, because closing still works on their DMA.
void DrvAudDeInit() {
    for (Channel& channel : _gaRuntimeData) {
        DrvAudCloseDma(channel.dma);
    }
    HalAudMainDeInit();
}

// Changes nothing, so parameters can be tried beforehand; DrvAudConfigDmaParam runs the same
// checks again.
bool AcceptsDmaParam(DmaChannel dma, const DmaParam& param) {
    if (const Status status = StatusOf(ChannelOf(dma)); status != kClosed && status != kConfigured) {
        CamOsPrintf("[AUDIO ERROR]%s error status\n", kConfigure);
        return false;
    }
    if (param.sampleBits != 16 && param.sampleBits != 32) {
        CamOsPrintf("[AUDIO ERROR]%s bitwidth not support\n", kConfigure);
        return false;
    }
    // The order matters: RingSuitsFrames looks up the binding's row without a null check, so
    // HasBindingEntry has to pass first.
    return HalAudDmaAcceptsRing(dma, param.ringAddress, param.ringBytes) &&
           (param.binding == nullptr || HasBindingEntry(dma, param)) && RingSuitsFrames(param);
}

bool DrvAudConfigDmaParam(DmaChannel dma, const DmaParam& param) {
    if (!AcceptsDmaParam(dma, param) || !HalAudDmaSetPhyAddr(dma, param.ringAddress, param.ringBytes)) {
        return false;
    }
    SetThreshold(dma, param);
    if (const AudMchBind* binding = param.binding) {
        const AudMchBind::Entry& entry = *BindingEntry(param);
        // A failure here leaves the status and the stored parameters as they were, as both are set
        // only after the hardware has taken everything.
        if (!HalAudDmaWrConfigMch(binding->writer, entry.frameChannels, binding->clock, entry.sources)) {
            return false;
        }
    }
    // The ring is kept by pointer, so its memory must last until the channel is closed.
    _gaDmaParam[dma] = param;
    Channel& channel = ChannelOf(dma);
    const Guard guard(channel.lock);
    channel.status = kConfigured;
    return true;
}

bool DrvAudOpenDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    if (StatusOf(channel) != kConfigured) {
        CamOsPrintf("[AUDIO ERROR]%s status wrong\n", __func__);
        return false;
    }
    Owned<Stream> owner = New<Stream>();
    if (!owner) {
        CamOsPrintf("[AUDIO ERROR]%s insufficient resource\n", __func__);
        return false;
    }
    const DmaParam& param = _gaDmaParam[dma];
    // Stays valid after the move below, which hands over ownership but leaves the object where it
    // is.
    Stream& stream = *owner;
    Describe(stream, dma, param);
    std::ranges::fill(stream.ring, u8{0});
    // The stream is complete and its ring silent before the handler is requested. On a failure
    // after this point it stays attached with the status kConfigured, until another open replaces
    // it or DrvAudCloseDma drops it.
    Attach(channel, std::move(owner));
    if (!DrvAudApiIrqRequest(stream, channel)) {
        return false;
    }

    const std::optional<Rate> rate = RateOf(param.rateHz);
    if (!rate) {
        CamOsPrintf("[AUDIO ERROR]%s eSampleRate unknown !\n", __func__);
        return false;
    }
    const bool rateIsSet = HalAudDmaSetRate(dma, *rate);
    // Clears counts left over from the last close, which may have raised the semaphore more often
    // than there were sleepers.
    channel.periodElapsed.Reset(0);
    const Guard guard(channel.lock);
    channel.status = kOpened;
    return rateIsSet;
}

bool DrvAudPrepareDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    {
        const Guard guard(channel.lock);
        // An xrun is left this way too: preparing again rewinds the position, forgets uncommitted
        // bytes and silences the ring.
        if (channel.status != kOpened && channel.status != kXrun) {
            CamOsPrintf("[AUDIO ERROR]%s status error!\n", __func__);
            return false;
        }
        HalAudDmaIntEnable(dma, {});
        channel.uncommitted = 0;
        channel.state = kJustPrepared;
        channel.stream->position = 0;
        std::ranges::fill(channel.stream->ring, u8{0});
        channel.status = kPrepared;
    }
    return HalAudDmaReset(dma);
}

bool DrvAudStartDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    const Guard guard(channel.lock);
    if (channel.status != kPrepared) {
        CamOsPrintf("[AUDIO ERROR]%s error status %d\n", __func__, channel.status);
        return false;
    }
    if (channel.IsCapture()) {
        Chip_Flush_MIU_Pipe();
    }
    // Old interrupt flags go before the DMA runs and its interrupts come on. The use of &= makes
    // both calls even when the first fails.
    bool started = HalAudDmaClearInt(dma);
    started &= HalAudDmaEnable(dma, true);
    channel.stream->startUs = ToUs(MonotonicTime());
    if (started) {
        channel.status = kRunning;
    }
    HalAudDmaIntEnable(dma, {.period = true});
    return started;
}

bool DrvAudStopDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    bool stopped = true;
    {
        // The status changes with the interrupts, so that no transfer turns them on again.
        const Guard guard(channel.lock);
        stopped &= HalAudDmaIntEnable(dma, {});
        stopped &= HalAudDmaEnable(dma, false);
        // A channel that is closed or only configured may have no stream, so it is left as it is.
        if (channel.status != kClosed && channel.status != kConfigured) {
            channel.stream->startUs = 0;
            channel.status = kOpened;
        }
    }
    // The reset stands first so that it runs even when an earlier step has failed.
    return HalAudDmaReset(dma) && stopped;
}

bool DrvAudPauseDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    const Guard guard(channel.lock);
    if (channel.status != kRunning) {
        return false;
    }
    // Still counts for CanTransfer, so a caller can go on moving data while the hardware rests.
    channel.status = kPaused;
    return HalAudDmaPause(dma);
}

bool DrvAudResumeDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    const Guard guard(channel.lock);
    if (channel.status != kPaused) {
        return false;
    }
    channel.status = kRunning;
    // A writer that filled the ring during the pause is waiting for the period interrupt.
    channel.WatchPeriod();
    return HalAudDmaResume(dma);
}

// Works from any status, also on a channel that was never opened. The status goes first, then the
// transfers, the handler and the stream, since each later step removes what the earlier ones may
// still use.
bool DrvAudCloseDma(DmaChannel dma) {
    Channel& channel = ChannelOf(dma);
    if (const Status status = StatusOf(channel); status != kClosed && status != kConfigured) {
        DrvAudStopDma(dma);
    }
    {
        const Guard guard(channel.lock);
        // Set before the wake-up, so that CanTransfer is false for a transfer that wakes.
        channel.status = kClosed;
    }
    // One Up wakes one sleeper, so two transfers under way get two. Any that were not asleep leave
    // a surplus, which the next open clears.
    for (u32 waiters = channel.transfers.Load(); waiters > 0; --waiters) {
        channel.periodElapsed.Up();
    }
    channel.transfersEnded.WaitUntil([&channel] { return channel.transfers.Load() == 0; });
    // Called without the lock, because it waits for a handler that may be running.
    DrvAudApiIrqFree(channel);
    Attach(channel, {});
    return true;
}

bool DrvAudIsXrun(DmaChannel dma) {
    const bool isXrun = StatusOf(ChannelOf(dma)) == kXrun;
    if (isXrun) {
        CamOsPrintf("[AUDIO ERROR]in %s chn=%d\n", __func__, dma);
    }
    return isXrun;
}

bool DrvAudGetBufCurrDataLen(DmaChannel dma, u32& bytes) {
    Channel& channel = ChannelOf(dma);
    const Guard guard(channel.lock);
    // Without a stream the caller's variable keeps its old value, and the result is false.
    if (channel.stream != nullptr) {
        bytes = HalAudDmaGetLevelCnt(dma);
    }
    return channel.stream != nullptr;
}

bool DrvAudGetStartPts(DmaChannel dma, u64& microseconds) {
    Channel& channel = ChannelOf(dma);
    const Guard guard(channel.lock);
    if (channel.stream != nullptr) {
        // Set as the DMA is enabled, and back to 0 after a stop.
        microseconds = channel.stream->startUs;
    }
    return channel.stream != nullptr;
}

}  // namespace vemo::audio
