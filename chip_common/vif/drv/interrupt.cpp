/*
 * Serves the single interrupt line, which all channels share. For each enabled channel the handler
 * reads the unmasked events, passes them to the capture code and the listeners, counts them, and
 * then clears them. Frame starts take different paths with and without HDR, because two channels
 * then fill one picture. The line-count event also carries out pending mask changes. The counters
 * feed DrvVif_IntGet and a status page.
 */
#include "vif/drv/interrupt.h"

#include <platform/thread.h>

#include <algorithm>

#include "base/time.h"
#include "vif/drv/capture.h"
#include "vif/drv/context.h"
#include "vif/drv/events.h"
#include "vif/drv/input_mask.h"
#include "vif/hal/interrupts.h"
#include "vif/routing.h"

namespace vemo::vif {
namespace {

struct InterruptStats {
    u32 frameStarts;
    u32 lineCount0;
    u32 lineCount1;
    u32 pixelCount;
    u32 frameIntervalNs;
    u32 lastFrameStartNs;  // wraps every 4.3 s
};

constinit std::array<InterruptStats, kChannelCount> gVifIntStats{};

// A channel without a pipe has no rings, so nothing is called. Otherwise the handler runs once for
// each enabled port.
void ForEachEnabledRing(u32 channel, void (*handler)(u32 ring)) {
    u32 pipe = kVifNone;
    if (DrvVif_GetPipeByPhyChn(channel, &pipe) != 0) {
        return;
    }
    for (u32 port = 0; port < kVifPortCount; ++port) {
        if (DrvVif_GetPipe2PortStatus(pipe, port)) {
            handler(RingOf(pipe, port));
        }
    }
}

void AnnounceFrameStart(u32 channel) {
    DrvVif_DoVifFrameStartCb(channel);
    ISRCB_Proc(isrcb::FrameStart(channel));
}

// The rings are served on every frame start. The skip flag holds back one announcement and is used
// up by it, so the next frame is announced again.
void StartSingleFrame(u32 channel) {
    ForEachEnabledRing(channel, DrvVifFrameStartHandler);
    if (DrvVif_GetSkipStartFrame(channel)) {
        DrvVif_SetSkipStartFrame(channel, false);
    } else {
        AnnounceFrameStart(channel);
    }
}

// The second exposure starts last, and only then have both DMAs left the previous buffer.
void StartHdrFrame(u32 channel) {
    // A start on sub-channel 0 does nothing here. The one on sub-channel 1 serves the rings of the
    // channel before it, which is also the number that listeners see.
    if (SubChannelOf(channel) == 1) {
        ForEachEnabledRing(channel - 1, DrvVifFrameStartHandler);
        AnnounceFrameStart(channel - 1);
    }
}

void OnFrameStart(u32 channel) {
    // Read before the handlers run, so that their running time does not get into the interval.
    const u32 nowNs = static_cast<u32>(ToNs(TimeOfDay()));
    if (DrvVif_GetISR_MIPI_HDR(channel)) {
        StartHdrFrame(channel);
    } else {
        StartSingleFrame(channel);
    }
    InterruptStats& stats = gVifIntStats[channel];
    // Unsigned subtraction survives one wrap of the counter: from 4294967000 to 200 gives 496 ns.
    // The first interval after a reset counts from 0 and is no real frame time.
    stats.frameIntervalNs = nowNs - stats.lastFrameStartNs;
    stats.lastFrameStartNs = nowNs;
    ++stats.frameStarts;
}

// Runs at the first line-count interrupt, which is set to a line before the frame's last one. This
// leaves the capture code time to program the next buffer.
void OnSensorFrameEnd(u32 channel) {
    if (DrvVif_CheckMaskChange(channel)) {
        ApplyMaskChange(channel);
    }
    ForEachEnabledRing(channel, DrvVifFrameLineCountHandler);
    ISRCB_Proc(isrcb::LineHit(channel));
    ++gVifIntStats[channel].lineCount0;
}

void ServeChannel(u32 channel) {
    // A set mask bit means that the event is switched off: status 0101 with mask 0100 leaves 0001.
    const u32 pending = HalVif_ITU_TDM_IrqFinalStatus(channel) & ~HalVif_ITU_TDM_IrqMaskGet(channel);
    if (pending == 0) {
        return;
    }
    if ((pending & kIrqFrameStart) != 0) {
        OnFrameStart(channel);
    }
    if ((pending & kIrqLineCount0) != 0) {
        OnSensorFrameEnd(channel);
    }
    if ((pending & kIrqLineCount1) != 0) {
        DrvVif_DoVifLineCntCb(channel);
        ++gVifIntStats[channel].lineCount1;
    }
    if ((pending & kIrqPixelCount) != 0) {
        ++gVifIntStats[channel].pixelCount;
    }
    // Clears only the events read above. One of another kind that arrives while the handlers run
    // stays pending and is served by the next call.
    HalVif_ITU_TDM_IrqClr(channel, pending);
}

void DrvVif_ITU_TDM_ISR() {
    for (u32 channel = 0; channel < kChannelCount; ++channel) {
        if (DrvVif_GetPhyChnStatus(channel)) {
            ServeChannel(channel);
        }
    }
}

}  // namespace

int vif_isr(u32 /*irq*/, void* /*cookie*/) {
    DrvVif_ITU_TDM_ISR();
    return CAM_IRQ_HANDLED;
}

void DrvVif_SetDefaultIntsMask() {
    for (u32 channel = 0; channel < kChannelCount; ++channel) {
        HalVif_ITU_TDM_IrqMask(channel, kIrqAll);
    }
}

int DrvVif_EnableInterrupt(u32 channel, bool on) {
    constexpr u32 kGroupIrqs = 0xFF;
    // Masked and cleared before it is unmasked, so that an old event does not fire as soon as the
    // interrupts are switched on.
    HalVif_IrqMask(channel, kGroupIrqs);
    if (on) {
        HalVif_IrqClr1(channel, kGroupIrqs);
        HalVif_IrqUnMask(channel, kGroupIrqs);
    }
    return 1;
}

void DrvVif_ResetIntStats() {
    std::ranges::fill(gVifIntStats, InterruptStats{});
}

int DrvVif_IntGet(u32 channel, VifIntInfo* info) {
    if (channel >= kChannelCount || info == nullptr) {
        return -1;
    }
    const InterruptStats& stats = gVifIntStats[channel];
    info->frameIntervalNs = stats.frameIntervalNs;
    info->frameStarts = stats.frameStarts;
    // Frame ends are counted by the first line-count interrupt, so this number can be one ahead of
    // the frames that are really complete.
    info->frameEnds = stats.lineCount0;
    info->lineCountHits = stats.lineCount1;
    return 0;
}

// The channel is not checked here. The caller in the node code passes only numbers below
// kChannelCount.
void DrvVif_IntShow(u32 channel, PageWriter& page) {
    const InterruptStats& stats = gVifIntStats[channel];
    const auto show = [&](const char* label, u32 value) { page.Printf("%s\t\t\t: %d\n", label, value); };
    show("Interval(ns)", stats.frameIntervalNs);
    show("VREF_FALLING", stats.frameStarts);
    show("LINE_CNT_0", stats.lineCount0);
    show("LINE_CNT_1", stats.lineCount1);
    show("TOTAL_PIX_CNT", stats.pixelCount);
}

}  // namespace vemo::vif
