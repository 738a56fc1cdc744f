// One pass over the interrupt status: counts it, repairs overflows, and turns it into events.
#include <vemo/isp.h>

#include "base/time.h"
#include "isp/hal/cmdq_events.h"
#include "isp/hal/debug.h"
#include "isp/hal/dma.h"
#include "isp/hal/engines.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/vantor6/irq_sources.h"
#include "isp/hal/vantor6/registers.h"
#include "isp/log.h"

namespace vemo::isp {

constinit Atomic<u32> g_nIspResetIpFlag;

namespace {

constinit Atomic<u32> gResetStatus;
// Set from the end of the fetch until the ISP goes idle.
constinit bool g_uRdmaDoneStatus = false;

constexpr u32 kNsPerEventTimeUnit = 100'000;
// The read DMAs whose tags make up the event word: the frame's fence, and its channel.
constexpr u32 kFenceDma = 0;
constexpr u32 kChannelDma = 1;

// What the handlers of one pass share.
struct Pass {
    IspHalHandle& hal;
    std::array<u16, kIrqGroups> pending;
    u32 inputLine;
    u32 fifoPeak;
    u32 outputLine;
    std::array<u16, 2> traceFences;
    bool frameMode;
    u32& eventWord;
    u32 events = 0;

    bool Has(Source source) const { return (pending[source.Group()] & source.Mask()) != 0; }
};

void MeasureOwnPeriod(Pass&, Source source) {
    ISP_IrqUpdateTimeStamp(source);
    ISP_IrqUpdateFrameIntervalInfo(source, source);
}

void MeasureFromFrameStart(Pass&, Source source) {
    ISP_IrqUpdateTimeStamp(source);
    ISP_IrqUpdateFrameIntervalInfo(source, irq::kFrameStart);
}

void KeepLine(Pass& pass, Source source) {
    ISP_IrqUpdateLineCnt(source, pass.inputLine);
}

void OnFrameStart(Pass& pass, Source source) {
    MeasureOwnPeriod(pass, source);
    KeepLine(pass, source);
    ISP_IrqUpdateLineHitCnt(pass.inputLine);
    HalIsp_SetSensorFrameCount(++gIspInts[kFrameCounter]);

    ISP_DEBUG("\nFS(%d)(%d)(%d)\n", pass.fifoPeak, pass.traceFences[0], pass.traceFences[1]);
    if (IspLogGetEn() & kIspLogTimeStamp) {
        IspLogPrintTimeStamp("iFS\n");
    }
}

void OnIdle(Pass& pass, Source source) {
    g_uRdmaDoneStatus = false;
    // In frame mode a command queue may already be setting up the next frame.
    if (!pass.frameMode) {
        ISP_IrqResetIpFlag(g_nIspResetIpFlag);
    }
    MeasureFromFrameStart(pass, source);
    ISP_DEBUG("IDLE(%d)(F0 %d)(F1 %d)\n\n", pass.fifoPeak, pass.traceFences[0], pass.traceFences[1]);
}

void OnFetchDone(Pass&, Source) {
    g_uRdmaDoneStatus = true;
}

void OnFrameDone(Pass& pass, Source source) {
    MeasureFromFrameStart(pass, source);
    const u32 elapsedNs = gtIspFrameIntervalInfo[source.index].ns;
    const u32 channel = ISP_GetRdmaFenceID(pass.hal, kChannelDma) % kChannels;
    pass.eventWord = ISP_GetRdmaFenceID(pass.hal, kFenceDma) + (channel << kIspEventChannelShift) +
                     (elapsedNs / kNsPerEventTimeUnit << kIspEventTimeShift);

    if (pass.frameMode) {
        ++gChannelFrames[channel].done;
        gChannelFrames[channel].lastTimeUs = elapsedNs / kNsPerUs;
        // Without rotation, idle should have come with it; the done flags show which block is still at work.
        if (g_uRdmaDoneStatus && !pass.Has(irq::kIdle) && !pass.hal.isp0_cfg.Get(top::kRotClock)) {
            ISP_INFO("\n[ISP_MISC:0x%x]", ISP_GetDbgMiscDone());
        }
    }
    if (IspLogGetEn() & kIspLogTimeStamp) {
        IspLogPrintTimeStamp("iFE");
    }
}

void OnAeDone(Pass& pass, Source source) {
    KeepLine(pass, source);
    MeasureFromFrameStart(pass, source);
}

void ResetNow(u32 flags) {
    g_nIspResetIpFlag.Store(flags);
    ISP_IrqResetIpFlag(g_nIspResetIpFlag);
}

// In frame mode the FIFO feeds only write DMAs, whose owner is told. In real time the pipe behind it is reset too.
void RepairOverflow(Pass& pass, u32 source, u32 realTimeFlags, Event event) {
    ResetNow(source | (pass.frameMode ? u32{kIspResetPipeWritePaths} : realTimeFlags));
    if (pass.frameMode) {
        pass.events |= EventBit(event);
    }
}

void OnPipe0Overflow(Pass& pass, Source) {
    RepairOverflow(pass, kIspResetSource0, kIspResetAll, Event::Pipe0FifoFull);
    ISP_ERROR("ISP P0 FIFO FULL(%d)(%d)\n", pass.inputLine, pass.outputLine);
}

void OnPipe1Overflow(Pass& pass, Source) {
    RepairOverflow(pass, kIspResetSource1, kIspResetChannel1 | kIspResetWritePath, Event::Pipe1FifoFull);
    ISP_ERROR("ISP P1 FIFO FULL\n");
}

void OnPipe2Overflow(Pass& pass, Source) {
    RepairOverflow(pass, kIspResetSource2, 0, Event::Pipe2FifoFull);
    ISP_ERROR("ISP P2 FIFO FULL\n");
}

void OnPipe3Overflow(Pass& pass, Source) {
    RepairOverflow(pass, kIspResetSource3, 0, Event::Pipe3FifoFull);
    ISP_ERROR("ISP P3 FIFO FULL\n");
}

void OnRotError(Pass& pass, Source) {
    ResetNow(kIspResetAll);
    ISP_ERROR("ISP ROT ERROR(%d)\n", ISP_ROTGetOutputLineCnt(pass.hal));
}

void OnAfDmaError(Pass&, Source) {
    ISP_ERROR("ISP AF DMA ERROR\n");
}

using namespace irq;

// Frame start comes first, since the other intervals are measured from it.
struct Action {
    Source source;
    void (*handler)(Pass& pass, Source source);
};
constexpr Action kActions[] = {
    {kFrameStart, OnFrameStart},
    {kVifFrameStart, MeasureOwnPeriod},
    {kBusy, MeasureFromFrameStart},
    {kIdle, OnIdle},
    {kRdma0Done, OnFetchDone},
    {kFrameDone, OnFrameDone},
    {kAeDone, OnAeDone},
    {kAeWindowDone, KeepLine},
    {kAeRowDone, KeepLine},
    {kPipe0FifoFull, OnPipe0Overflow},
    {kPipe1FifoFull, OnPipe1Overflow},
    {kPipe2FifoFull, OnPipe2Overflow},
    {kPipe3FifoFull, OnPipe3Overflow},
    {kDnrFrameDone, MeasureFromFrameStart},
    {kRotFrameDone, MeasureFromFrameStart},
    {kRotError, OnRotError},
    {kAfDmaError, OnAfDmaError},
};

constexpr std::pair<Source, Event> kEvents[] = {
    {kFrameStart, Event::FrameStart},      {kFrameDone, Event::FrameDone},
    {kRdma1Done, Event::Rdma1Done},        {kOutputLineHit, Event::OutputLineHit},
    {WdmaLineHit(0), Event::Wdma0LineHit}, {WdmaDone(0), Event::Wdma0Done},
    {WdmaLineHit(1), Event::Wdma1LineHit}, {WdmaDone(1), Event::Wdma1Done},
    {WdmaLineHit(2), Event::Wdma2LineHit}, {WdmaDone(2), Event::Wdma2Done},
    {WdmaLineHit(3), Event::Wdma3LineHit}, {WdmaDone(3), Event::Wdma3Done},
    {WdmaLineHit(4), Event::Wdma4LineHit}, {WdmaDone(4), Event::Wdma4Done},
    {WdmaLineHit(5), Event::Wdma5LineHit}, {WdmaDone(5), Event::Wdma5Done},
    {WdmaLineHit(6), Event::Wdma6LineHit}, {WdmaDone(6), Event::Wdma6Done},
    {WdmaLineHit(7), Event::Wdma7LineHit}, {WdmaDone(7), Event::Wdma7Done},
};

constexpr auto kEventsBySource = [] {
    std::array<u32, kIrqSources> events{};
    for (const auto& [source, event] : kEvents) {
        events[source.index] = EventBit(event);
    }
    return events;
}();

// The bits of each group that are counted and acknowledged. The others stay pending, and masked.
constexpr u16 kKnownBits[kIrqGroups] = {0xF7FF, 0x7DFF, 0x00FF, 0x0FBF, 0x06DB, 0x06DB, 0x007C};

constexpr bool IsKnown(Source source) {
    return (kKnownBits[source.Group()] & source.Mask()) != 0;
}
static_assert(std::ranges::all_of(kActions, IsKnown, &Action::source));
static_assert(std::ranges::all_of(kEvents, IsKnown, &std::pair<Source, Event>::first));

void CountAndCollectEvents(Pass& pass) {
    for (u32 group = 0; group < kIrqGroups; ++group) {
        for (u32 bits = pass.pending[group]; bits != 0; bits &= bits - 1) {
            const u32 index = group * kBitsPerGroup + std::countr_zero(bits);
            ++gIspInts[index];
            pass.events |= kEventsBySource[index];
        }
    }
}

Pass BeginPass(IspHalHandle& hal, u32& eventWord) {
    std::array<u16, kIrqGroups> pending;
    for (u32 group = 0; group < kIrqGroups; ++group) {
        pending[group] = HalIspGetIntStatus(group) & kKnownBits[group];
    }
    gFenceCopies = {ISP_GetDebugFenceID(hal, kIspFenceFrameMode), ISP_GetDebugFenceID(hal, kIspFenceOpenChannels)};
    return {
        .hal = hal,
        .pending = pending,
        .inputLine = ISP_GetDbgInputLineCnt(),
        .fifoPeak = ISP_GetFifoMaxValid(kPipe0),
        .outputLine = HalIsp_ExtWdmaGetLineCnt(hal),
        .traceFences = {ISP_GetDebugFenceID(hal, 0), ISP_GetDebugFenceID(hal, 1)},
        .frameMode = gFenceCopies.frameMode != 0,
        .eventWord = eventWord,
    };
}

}  // namespace

u32 HalIspIsr(IspHalHandle& hal, u32& eventWord) {
    Pass pass = BeginPass(hal, eventWord);
    CountAndCollectEvents(pass);
    for (const auto& [source, handler] : kActions) {
        if (pass.Has(source)) {
            handler(pass, source);
        }
    }
    for (u32 group = 0; group < kIrqGroups; ++group) {
        if (pass.pending[group] != 0) {
            HalIspMaskClear(group, pass.pending[group]);
        }
    }
    return pass.events;
}

void ISP_IrqResetIpFlag(Atomic<u32>& flags) {
    const u32 taken = flags.Exchange(0);
    if (taken == 0) {
        return;
    }
    ISP_IrqResetIp(taken & ~(kResetOnceMore | kResetAskedByNode), LimitedIf((taken & kResetAskedByNode) != 0));
    if (taken & kResetOnceMore) {
        flags.Store(taken & ~kResetOnceMore);
    }
    ISP_SetIrqResetIpStatus(1);
}

void ISP_SetIrqResetIpStatus(u32 status) {
    gResetStatus.Store(status);
}

u32 ISP_GetIrqResetIpStatus() {
    return gResetStatus.Load();
}

}  // namespace vemo::isp
