// Moving frames between the caller's buffer and a channel's ring.
#include <platform/board.h>

#include <algorithm>
#include <limits>

#include "audio/drv/channel.h"
#include "audio/hal/log.h"

namespace vemo::audio {
namespace {

// The caller's buffer: Byte is const for playback, and that picks the direction of every copy.
template <typename Byte>
struct Transfer {
    std::span<Byte> samples;
    u32 framesMoved = 0;
    // What the ring could take or give when it was last asked, less what was moved since.
    u32 framesAvailable = 0;
};

template <typename Byte>
void Copy(Byte* caller, u8* ring, size_t bytes) {
    if constexpr (std::is_const_v<Byte>) {
        std::memcpy(ring, caller, bytes);
    } else {
        std::memcpy(caller, ring, bytes);
    }
}

template <size_t kSampleBytes, typename Byte>
void CopyPlanes(const Stream& stream, const Transfer<Byte>& transfer, u8* ring, u32 frames) {
    const size_t planeBytes = transfer.samples.size() / stream.frameChannels;
    const size_t frameBytes = stream.FrameBytes();
    for (u32 plane = 0; plane < stream.frameChannels; ++plane) {
        Byte* sample = transfer.samples.data() + plane * planeBytes + transfer.framesMoved * kSampleBytes;
#pragma GCC unroll 4
        for (size_t frame = 0; frame < frames; ++frame) {
            Copy(sample + frame * kSampleBytes, ring + frame * frameBytes + plane * kSampleBytes, kSampleBytes);
        }
    }
}

template <typename Byte>
void CopyFrames(const Stream& stream, const Transfer<Byte>& transfer, u32 frames) {
    u8* ring = stream.ring.data() + stream.position * stream.FrameBytes();
    if (stream.interleaved) {
        Copy(transfer.samples.data() + transfer.framesMoved * stream.FrameBytes(), ring, frames * stream.FrameBytes());
    } else if (stream.sampleBytes == sizeof(u16)) {
        CopyPlanes<sizeof(u16)>(stream, transfer, ring, frames);
    } else {
        CopyPlanes<sizeof(u32)>(stream, transfer, ring, frames);
    }
}

// All functions from here to Move are called with the channel's lock held.

u32 AvailableFrames(const Channel& channel) {
    const Stream& stream = *channel.stream;
    const u32 level = HalAudDmaGetLevelCnt(channel.dma);
    if (!channel.IsCapture()) {
        return stream.ringFrames - std::min(stream.ringFrames, (level + channel.uncommitted) / stream.FrameBytes());
    }
    if (channel.uncommitted != 0) {
        CamOsPrintf("[AUDIO ERROR]remain %u\n", channel.uncommitted);
    }
    return (level - std::min(level, channel.uncommitted)) / stream.FrameBytes();
}

s32 StatusError(const Channel& channel) {
    if (channel.status == kXrun) {
        return -CAM_EPIPE;
    }
    return channel.CanTransfer() ? 0 : -CAM_EBADFD;
}

// Waits for a period's worth of room or data.
s32 _AudDmaWaitBufferAvail(Channel& channel, u32& frames) {
    for (;;) {
        frames = AvailableFrames(channel);
        if (frames >= channel.stream->periodFrames) {
            return 0;
        }
        // The hardware does not see the uncommitted bytes, so its period interrupt may have come a little early.
        if (channel.status == kRunning && channel.state != kWatchingPeriod) {
            channel.WatchPeriod();
        }

        const u32 limitMs = channel.stream->waitLimitMs;
        bool woken;
        {
            const Unguard unguard(channel.lock);
            woken = channel.periodElapsed.DownWithin(limitMs);
        }
        if (const s32 error = StatusError(channel)) {
            return error;
        }
        if (!woken && channel.status != kPaused) {
            return -CAM_EIO;
        }
    }
}

// Tells the hardware of copied bytes, and goes back to the period interrupt once less than a period can be moved.
void Commit(Channel& channel, u32 bytes) {
    const Stream& stream = *channel.stream;
    if (!channel.IsCapture()) {
        Chip_Flush_MIU_Pipe();
    }
    const u32 level = HalAudDmaGetLevelCnt(channel.dma);
    const u32 committed = HalAudDmaTrigLevelCnt(channel.dma, channel.uncommitted + bytes);
    channel.uncommitted += bytes - committed;
    if (channel.state == kJustPrepared) {
        HalAudDmaClearInt(channel.dma);
        channel.state = kWatchingPeriod;
    }

    const u32 movable = channel.IsCapture() ? level : static_cast<u32>(stream.ring.size()) - level;
    const u32 periodBytes = stream.periodFrames * stream.FrameBytes();
    const bool belowPeriod =
        channel.IsCapture() ? movable < committed + periodBytes : movable <= committed + periodBytes;
    if (belowPeriod && channel.status == kRunning) {
        channel.WatchPeriod();
    }
    if (committed > movable) {
        CamOsPrintf("[AUDIO ERROR]l:%u, t:%u, size %u!!!\n", level, committed, bytes);
    }
}

// Moves as many of `frames` as are available before the ring's end.
template <typename Byte>
s32 _AudDmaKernelCopy(Channel& channel, Transfer<Byte>& transfer, u32 frames, bool block) {
    if (const s32 error = StatusError(channel)) {
        if (error == -CAM_EPIPE) {
            CamOsPrintf("[AUDIO ERROR]%s state changing!!!\n", __func__);
        }
        return error;
    }
    if (transfer.framesAvailable == 0) {
        if (const s32 error = block ? _AudDmaWaitBufferAvail(channel, transfer.framesAvailable) : -CAM_EAGAIN) {
            return error;
        }
    }
    Stream& stream = *channel.stream;
    const u32 chunk = std::min({frames, stream.ringFrames - stream.position, transfer.framesAvailable});
    if (chunk == 0) {
        return -CAM_EINVAL;
    }
    CopyFrames(stream, transfer, chunk);
    Commit(channel, chunk * stream.FrameBytes());
    stream.position = (stream.position + chunk) % stream.ringFrames;
    transfer.framesAvailable -= chunk;
    transfer.framesMoved += chunk;
    return 0;
}

template <typename Byte>
s32 Move(Channel& channel, Byte* samples, u32 bytes, bool block) {
    if (bytes == 0) {
        return 0;
    }
    if (samples == nullptr || bytes > u32{std::numeric_limits<s32>::max()}) {
        return -CAM_EINVAL;
    }
    channel.transfers.Add(1);
    const ScopeExit leave([&channel] {
        if (channel.transfers.Subtract(1) == 0) {
            channel.transfersEnded.WakeAll();
        }
    });

    Transfer<Byte> transfer{{samples, bytes}};
    u32 frameBytes;
    {
        const Guard guard(channel.lock);
        if (const s32 error = StatusError(channel)) {
            return error;
        }
        frameBytes = channel.stream->FrameBytes();
        transfer.framesAvailable = AvailableFrames(channel);
    }

    const u32 frames = bytes / frameBytes;
    s32 error = 0;
    while (error == 0 && transfer.framesMoved < frames) {
        const Guard guard(channel.lock);
        error = _AudDmaKernelCopy(channel, transfer, frames - transfer.framesMoved, block);
    }
    // What was moved has to be reported, or it would be lost or played twice. The next call meets the error again.
    const bool streamEnded = error == -CAM_EPIPE || error == -CAM_EBADFD;
    const bool endedEarly = transfer.framesMoved != 0 && !streamEnded;
    return error == 0 || endedEarly ? static_cast<s32>(transfer.framesMoved * frameBytes) : error;
}

}  // namespace

s32 DrvAudWritePcm(DmaChannel dma, const void* samples, u32 bytes, bool block) {
    return Move(ChannelOf(dma), static_cast<const u8*>(samples), bytes, block);
}

s32 DrvAudReadPcm(DmaChannel dma, void* samples, u32 bytes, bool block) {
    return Move(ChannelOf(dma), static_cast<u8*>(samples), bytes, block);
}

}  // namespace vemo::audio
