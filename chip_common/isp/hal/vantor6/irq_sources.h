// The bits of the seven interrupt groups, and what is recorded about each.
#pragma once

#include <platform/os.h>

#include <array>

#include "isp/hal/interrupts.h"

namespace vemo::isp {

constexpr u32 kBitsPerGroup = 16;
constexpr u32 kIrqSources = kIrqGroups * kBitsPerGroup;

// A status bit, numbered through all groups.
struct Source {
    u8 index;

    constexpr u32 Group() const { return index / kBitsPerGroup; }
    constexpr u16 Mask() const { return 1u << index % kBitsPerGroup; }
};

namespace irq {

// Here groups count from 1, as the register names do.
constexpr Source At(u32 group, u32 bit) {
    return {static_cast<u8>((group - 1) * kBitsPerGroup + bit)};
}

constexpr Source kVifFrameStart = At(1, 0);
constexpr Source kPipe0FifoFull = At(1, 6);
constexpr Source kPipe1FifoFull = At(1, 7);
constexpr Source kPipe2FifoFull = At(1, 8);
constexpr Source kBusy = At(1, 9);
constexpr Source kIdle = At(1, 10);
constexpr Source kFrameStart = At(1, 12);
constexpr Source kPipe0VsyncError = At(1, 14);
constexpr Source kPipe1VsyncError = At(1, 15);

constexpr Source kHdrFrameDone = At(2, 8);
constexpr Source kRotFrameDone = At(2, 10);
constexpr Source kRotError = At(2, 11);
constexpr Source kNoiseEstimateDone = At(2, 12);
constexpr Source kFrameDone = At(2, 14);

constexpr Source kDnrFrameDone = At(3, 0);
constexpr Source kRdma0Done = At(3, 3);
constexpr Source kRdma1Done = At(3, 4);
constexpr Source kOutputDone = At(3, 5);
constexpr Source kOutputLineHit = At(3, 6);
constexpr Source kOutputDoneHit = At(3, 7);

constexpr Source kMloadDone = At(4, 0);
constexpr Source kAeDone = At(4, 1);
constexpr Source kAeRowDone = At(4, 2);
constexpr Source kAwbDone = At(4, 3);
constexpr Source kAwbRowDone = At(4, 4);
constexpr Source kAeWindowDone = At(4, 5);
constexpr Source kAfDone = At(4, 7);
constexpr Source kAfRowDone = At(4, 8);
constexpr Source kAfDmaError = At(4, 9);
constexpr Source kRgbIrDone = At(4, 10);
constexpr Source kWdrDone = At(4, 11);

// Groups 5 and 6 hold four write DMAs each, three bits apiece.
constexpr Source WdmaDone(u32 wdma) {
    return At(5 + wdma / 4, wdma % 4 * 3);
}
constexpr Source WdmaLineHit(u32 wdma) {
    return At(5 + wdma / 4, wdma % 4 * 3 + 1);
}

constexpr Source kPipe3FifoFull = At(7, 2);
constexpr Source kYuvPipeStart = At(7, 3);
constexpr Source kYuvPipeDone = At(7, 4);
constexpr Source kYuvPipeInputHit = At(7, 5);
constexpr Source kYuvPipeOutputHit = At(7, 6);

}  // namespace irq

// Only the interrupt writes what follows, without a lock, so a reader may see parts of different frames.

constexpr u32 kChannels = 32;
constexpr u32 kFrameCounter = kIrqSources;  // in gIspInts, behind the sources
constexpr u32 kLineHistogramBins = 16;

struct Interval {
    u32 ns;
    u32 previousStampNs;
};

struct ChannelFrames {
    u32 done;
    u32 lastTimeUs;
};

// The camera core's fences, as the last pass found them.
struct FenceCopies {
    u16 frameMode;
    u16 openChannels;
};

extern constinit std::array<u32, kIrqSources + 1> gIspInts;
extern constinit std::array<CamOsTimespec, kIrqSources> gtIspIrqTS;
extern constinit std::array<Interval, kIrqSources> gtIspFrameIntervalInfo;
extern constinit std::array<u32, kIrqSources> gIspIrqLineCnt;
// How late the interrupt was served: the input line at each frame start.
extern constinit std::array<u32, kLineHistogramBins> gIspIrqLineCntStats;
extern constinit std::array<ChannelFrames, kChannels> gChannelFrames;
extern constinit FenceCopies gFenceCopies;

void ISP_IrqUpdateTimeStamp(Source source);
// Measures from the last stamp of `reference`, which may be the source itself.
void ISP_IrqUpdateFrameIntervalInfo(Source source, Source reference);
void ISP_IrqUpdateLineCnt(Source source, u32 line);
void ISP_IrqUpdateLineHitCnt(u32 line);

}  // namespace vemo::isp
