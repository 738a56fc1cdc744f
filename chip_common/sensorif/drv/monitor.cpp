#include "sensorif/drv/monitor.h"

#include <vemo/sensor.h>

#include "sensorif/drv/log.h"
#include "sensorif/drv/work_queue.h"
#include "vif/input.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

constexpr u32 kPeriodMs = 1500;

struct FrameCounts {
    u32 starts;
    u32 ends;
};

struct SensorMonitor {
    Mutex lock;        // keeps the timer running exactly while there are pads
    Atomic<u32> pads;  // a bit each
    std::array<FrameCounts, kSensorPadCount> lastCounts{};
    CamOsTimer timer{};
};

constinit SensorMonitor gMonitor;

// The counts of a stalled pad are not kept, so it is tried again at the next tick if the work queue was full.
bool HasStalled(u32 pad) {
    u8 group = kVifNone;
    u8 device = 0;
    u8 channel = 0;
    if (vif::DrvVif_SNRPad2GroupID(pad, &group, nullptr) != 0) {
        return false;
    }
    vif::DrvVif_Group2DevID(group, &device);
    vif::DrvVif_Dev2ChnID(device, &channel);
    if (vif::DrvVif_GetStreamMask(device)) {
        SNR_DEBUG("[%s] nSNRPadID %d mask streaming!!!!!!!!!!\n", __func__, pad);
        return false;
    }

    vif::VifIntInfo now{};
    vif::DrvVif_IntGet(channel, &now);
    SNR_DEBUG("[%s] nSNRPadID %d, u8PhyChnID %d, FSCnt %d, FECnt %d\n", __func__, pad, channel, now.frameStarts,
              now.frameEnds);
    FrameCounts& last = gMonitor.lastCounts[pad];
    if (now.frameStarts == last.starts || now.frameEnds == last.ends) {
        return true;
    }
    last = {now.frameStarts, now.frameEnds};
    return false;
}

void _MonitorTimerCb(void* /*argument*/) {
    SNR_DEBUG("[%s] %d\n", __func__, gMonitor.pads.Load());
    for (u32 pad = 0; pad < kSensorPadCount; ++pad) {
        if (IsMonitored(pad) && HasStalled(pad)) {
            SensorIfThreadWqAdd(gSensorIfWorkPool, _DrvSensorifMonitorProc, pad);
        }
    }
    if (gMonitor.pads.Load() != 0) {
        CamOsTimerAdd(&gMonitor.timer, kPeriodMs, _MonitorTimerCb, nullptr);
    }
}

}  // namespace

void DrvSensorMonitor(u32 pad, bool on) {
    const Guard guard(gMonitor.lock);
    const bool wasRunning = gMonitor.pads.Load() != 0;
    const u32 pads = on ? gMonitor.pads.SetBits(1u << pad) : gMonitor.pads.ClearBits(1u << pad);
    if (pads != 0 && !wasRunning) {
        CamOsTimerAdd(&gMonitor.timer, kPeriodMs, _MonitorTimerCb, nullptr);
    } else if (pads == 0 && wasRunning) {
        SNR_DEBUG("[%s] Monitor timer delete\n", __func__);
        CamOsTimerDelete(&gMonitor.timer);
    }
}

bool IsMonitored(u32 pad) {
    return (gMonitor.pads.Load() >> pad & 1) != 0;
}

}  // namespace vemo::sensorif
