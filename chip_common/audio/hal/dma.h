// The four DMA channels. Software never sees a read or write pointer: it tells a channel how many bytes it added or
// took, and reads the level back. Any context, but for the reset.
#pragma once

#include <array>

#include "audio/hal/rate.h"
#include "base/log.h"

namespace vemo::audio {

// Writers capture into memory, and readers play from it.
enum DmaChannel : u32 { AUD_DMA_WRITER1, AUD_DMA_WRITER2, AUD_DMA_READER1, AUD_DMA_READER2, kDmaChannelCount };

constexpr bool IsWriter(DmaChannel channel) {
    return channel < AUD_DMA_READER1;
}

// Sizes and levels count in these.
constexpr u32 MIU_WORD_BYTE_SIZE = 16;
// What a writer has counted but not yet stored.
constexpr u32 kWriterPipelineBytes = 4 * MIU_WORD_BYTE_SIZE;

// The boundary is a reader's empty ring and a writer's full one.
struct DmaInterrupts {
    bool period = false;
    bool boundary = false;
};

struct DmaFlags {
    bool period = false;
    bool boundary = false;
    bool localBuffer = false;
};

// What a pair of a writer's channels carries.
enum MchSource : u32 {
    kDigitalMic01 = 0,
    kDigitalMic23 = 1,
    kAdc01 = 2,
    kAdc23 = 3,
    kI2s01 = 4,
    kI2s23 = 5,
    kI2s45 = 6,
    kI2s67 = 7,
    kConverter = 8,
    kNoSource = 255,
};
using MchSources = std::array<MchSource, 4>;

enum MchClock : u32 { kDigitalMicClock, kAdcClock, kI2sClock, kMchClockCount = 4 };

// Whether a channel can address the ring; it says why not.
bool HalAudDmaAcceptsRing(DmaChannel channel, BusAddr address, u32 bytes);
bool HalAudDmaSetPhyAddr(DmaChannel channel, BusAddr address, u32 bytes);
// A writer's period flag is up above its threshold, and a reader's below.
bool HalAudDmaWrSetThreshold(DmaChannel channel, u32 bytes);
bool HalAudDmaRdSetThreshold(DmaChannel channel, u32 bytes);
bool HalAudDmaSetRate(DmaChannel channel, Rate rate);
// The hardware cannot tell: this only says so, through `printer`.
bool HalAudDmaGetRate(DmaChannel channel, Printer printer);
bool HalAudDmaMonoEnable(DmaChannel channel, bool on);
bool HalAudDmaWrConfigMch(u32 writer, u32 frameChannels, MchClock clock, const MchSources& sources);
bool HalAudDmaSineGen(DmaChannel channel, bool on, u8 frequency, u8 gain);

// Empties the ring. Sleeps.
bool HalAudDmaReset(DmaChannel channel);
bool HalAudDmaEnable(DmaChannel channel, bool on);
bool HalAudDmaPause(DmaChannel channel);
bool HalAudDmaResume(DmaChannel channel);

bool HalAudDmaIntEnable(DmaChannel channel, DmaInterrupts interrupts);
DmaInterrupts HalAudDmaGetInt(DmaChannel channel);
DmaFlags HalAudDmaGetFlags(DmaChannel channel);
bool HalAudDmaClearInt(DmaChannel channel);

// In bytes; the raw level counts a writer's pipeline too.
u32 HalAudDmaGetRawLevelCnt(DmaChannel channel);
u32 HalAudDmaGetLevelCnt(DmaChannel channel);
// Adds whole units to a reader's level or takes them from a writer's, and answers how many bytes that was.
u32 HalAudDmaTrigLevelCnt(DmaChannel channel, u32 bytes);

}  // namespace vemo::audio
