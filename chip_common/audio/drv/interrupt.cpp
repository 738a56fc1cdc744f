// The DMA interrupt: it wakes a blocked caller after a period, and stops a channel whose ring ran empty or over.
#include "audio/drv/board.h"
#include "audio/drv/channel.h"
#include "audio/hal/log.h"

namespace vemo::audio {
namespace {

// What the channel raised and what it was told to raise, read together once per interrupt so that
// decisions and messages agree. A flag counts as a cause only while its interrupt is enabled: a
// period flag that is up while just the boundary is watched does not.
struct Cause {
    DmaFlags flags;
    DmaInterrupts enabled;

    bool IsPeriod() const { return flags.period && enabled.period; }
    bool IsBoundary() const { return flags.boundary && enabled.boundary; }
};

void ReportNotRunning(const Channel& channel, Cause cause, const char* handler) {
    CamOsPrintf("[AUDIO ERROR][%s] Status != RUNNING\n", handler);
    CamOsPrintf("[AUDIO ERROR]DMA Id = %d, Current Status = %d\n", channel.dma, channel.status);
    CamOsPrintf("[AUDIO ERROR]Runtime State %d\n", channel.state);
    CamOsPrintf("[AUDIO ERROR]bTrigger = %d   bTriggerInt = %d\r\n", cause.flags.period, cause.enabled.period);
    CamOsPrintf("[AUDIO ERROR]bBoundary = %d  bBoundaryInt = %d\r\n", cause.flags.boundary, cause.enabled.boundary);
}

// The number that opens the first of the four lines; the others count on from it. Log readers tell the cases apart by
// these numbers, so they are fixed.
constexpr int kPlaybackLine = 130;
constexpr int kUnderrunLine = 153;
constexpr int kCaptureLine = 192;
constexpr int kOverrunLine = 216;

// For example, a capture channel in kOverrun gives 216, and its four lines are numbered 216 to
// 219.
int UnexpectedLine(const Channel& channel) {
    if (channel.IsCapture()) {
        return channel.state == kOverrun ? kOverrunLine : kCaptureLine;
    }
    return channel.state == kUnderrun ? kUnderrunLine : kPlaybackLine;
}

void ReportUnexpected(const Channel& channel, Cause cause) {
    const bool capture = channel.IsCapture();
    const DmaFlags& flags = cause.flags;
    const int line = UnexpectedLine(channel);
    CamOsPrintf(capture ? "[AUDIO ERROR][%d] AI Runtime State %d\n" : "[AUDIO ERROR][%d] AO Runtime State %d\n", line,
                channel.state);
    CamOsPrintf(
        capture ? "[AUDIO ERROR][%d] AI UNKNOWN flags %d, %d, %d\n" : "[AUDIO ERROR][%d] AO UNKNOWN flags %d, %d, %d\n",
        line + 1, flags.period, flags.boundary, flags.localBuffer);
    CamOsPrintf(
        capture ? "[AUDIO ERROR][%d] AI UNKNOWN interrupt %d, %d\n" : "[AUDIO ERROR][%d] AO UNKNOWN interrupt %d, %d\n",
        line + 2, cause.enabled.period, cause.enabled.boundary);
    CamOsPrintf("[AUDIO ERROR][%d] DISABLE interrupt\n", line + 3);
}

// Called with the channel's lock held.
void _AudDmaStopChannelIrq(Channel& channel) {
    HalAudDmaEnable(channel.dma, false);
    channel.stream->startUs = 0;
}

// Answers whether to wake the caller. After an xrun it sleeps on, and learns of it when its wait times out.
bool ServeRunning(Channel& channel, Cause cause) {
    const RuntimeState atBoundary = channel.IsCapture() ? kOverrun : kUnderrun;
    const RuntimeState watchingBoundary = channel.IsCapture() ? kWatchingForFull : kWatchingForEmpty;

    // The boundary goes first, so an interrupt that brings both causes is handled as an xrun. The
    // kXrun status is what makes the transfer functions return -EPIPE from then on.
    if (cause.IsBoundary()) {
        HalAudDmaIntEnable(channel.dma, {});
        _AudDmaStopChannelIrq(channel);
        channel.state = atBoundary;
        channel.status = kXrun;
        return false;
    }
    // A period interrupt is not expected here, because it was switched off when the channel began
    // to watch the boundary. The caller is woken all the same.
    if (channel.state == atBoundary || channel.state == watchingBoundary) {
        ReportUnexpected(channel, cause);
        HalAudDmaIntEnable(channel.dma, {});
    } else {
        // Only the boundary stays enabled, so a caller who is slow to move data is not interrupted
        // every period. The transfer side goes back to the period interrupt once less than a
        // period can be moved.
        HalAudDmaIntEnable(channel.dma, {.boundary = true});
        channel.state = watchingBoundary;
    }
    return true;
}

int _AudDmaIrq(u32, void* cookie) {
    Channel& channel = *static_cast<Channel*>(cookie);
    bool wake = false;
    {
        // The transfer functions change state and status under this lock too, so neither can
        // change between the test and its use.
        const Guard guard(channel.lock);
        const Cause cause{HalAudDmaGetFlags(channel.dma), HalAudDmaGetInt(channel.dma)};
        // The line is requested as shared, so an interrupt without a cause in this channel has to
        // be left to the other handlers.
        if (!cause.IsPeriod() && !cause.IsBoundary()) {
            return CAM_IRQ_NONE;
        }
        if (channel.status == kRunning) {
            wake = ServeRunning(channel, cause);
        } else {
            ReportNotRunning(channel, cause, __func__);
            // With both interrupts off, the channel stays quiet until one is enabled again.
            HalAudDmaIntEnable(channel.dma, {});
        }
    }
    // Done after the lock is released, since the woken caller takes that lock first thing.
    if (wake) {
        channel.periodElapsed.Up();
    }
    return CAM_IRQ_HANDLED;
}

}  // namespace

bool DrvAudApiIrqRequest(Stream& stream, Channel& channel) {
    // The channel is the cookie that the handler gets back, so it has to exist until the interrupt
    // is freed.
    const int error = stream.irq.Request(DmaIrqNumber(), _AudDmaIrq, stream.name, &channel, CAM_IRQF_SHARED);
    if (error != 0) {
        CamOsPrintf("[AUDIO ERROR]%s request irq err=%d\n", __func__, error);
    }
    return error == 0;
}

void DrvAudApiIrqFree(Channel& channel) {
    // The request belongs to the stream, so a channel without one has nothing to free.
    if (channel.stream != nullptr) {
        channel.stream->irq.Free();
    }
}

}  // namespace vemo::audio
