/*
 * Carries finished frames from the interrupts to the channels and their algorithms.
 * SensorFrameDoneISR finds the pad behind a VIF pipe and posts SensorFrameDoneProc to
 * gCore.sensorQueue, which applies the sensor settings that are due. FrameDoneProc serves the
 * ISP's side: in frame mode it pops records from gCore.frameRing up to the fence that the hardware
 * has reached, and in real-time mode it refreshes the current channel's statistics. Frame-mode
 * records lead on to CameraIspAlgo_IQProcFrame, which queues exposure and picture work for later
 * frames. Both procs take the core mutex, and the interrupt handler runs without it.
 */
#include "ispmid/drv/frame_events.h"

#include "base/time.h"
#include "ispmid/drv/algorithms.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/channel_buffers.h"
#include "ispmid/drv/events.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/scheduling.h"
#include "vif/routing.h"

namespace vemo::ispmid {
namespace {

// A fence that trails the last one by more than this has wrapped.
constexpr u32 kMostTrailingFences = 31;

// By pad. The interrupt may not look at a channel, which could be closing, so the thread reports those.
constinit std::array<Atomic<bool>, kSensorPadCount> gSensorQueueOverflowed;

u16 ReachedFence() {
    return DrvIsp_GetRdmaFenceID(Isp(), kFrameFenceTag);
}

u64 CameraIspAlgo_AlignNextSensorFID(const ChData& data) {
    return data.counters.sensorFrame + 1;
}

// The frame that queued ISP work is aimed at, as a start and a distance. `base` counts sensor
// frames when the channel has a sensor, and the channel's own frames when it has none.
struct DueFrame {
    u64 base;
    u32 delay;  // until the ISP gets the frame that the sensor takes the new exposure for
};

// Also stores the sensor's frame count in sensorFrameAtIq, from which RunAlgorithms later tells
// whether that sensor frame has had its run. Without a sensor both counts become 0.
DueFrame NextReachableFrame(ChData& data, bool hasSensor) {
    FrameCounters& counters = data.counters;
    counters.sensorFrame = hasSensor ? SensorFrameCountOf(data) : 0;
    counters.sensorFrameAtIq = counters.sensorFrame;
    if (!hasSensor) {
        return {data.frameCount, 1};
    }
    const SensorExposureTiming& timing = data.plane.exposureTiming;
    // The slower of shutter and gain decides. At sensor frame 10, with a shutter delay of 2 and a
    // gain delay of 1, the base is 11 and the delay 3, which aims the work at frame 14.
    return {CameraIspAlgo_AlignNextSensorFID(data), std::max(timing.shutterDelay, timing.gainDelay) + 1};
}

// A simple Bayer channel gets the frame-start part alone. Each queue is tried whatever became of
// the one before, and a failure is only logged.
void ScheduleIspWork(ChData& data, DueFrame due) {
    const auto [base, delay] = due;
    const u64 submitted = data.counters.lastSubmittedMeta;
    const bool fullPipe = !data.IsSimpleBayer();
    if (fullPipe && CameraIsp_AddDGainWorkQueue(data, base, delay) != kOk) {
        ISP_INFO("[%d]Add DGain WQ fail, Add[%lld + %d], Execute[%lld]\n", data.id, base, delay, submitted);
    }
    if (CameraIsp_AddIqShadowWorkQueue(data, base, delay, kFrameStartPart) != kOk) {
        ISP_INFO("[%d]Add IQG0FS WQ fail, Add[%lld + %d], Execute[%lld]\n", data.id, base, delay, submitted);
    }
    if (fullPipe && CameraIsp_AddIqShadowWorkQueue(data, base, delay, kFrameEndPart) != kOk) {
        ISP_INFO("[%d]Add IQG0FE WQ fail, Add[%lld + %d], Execute[%lld]\n", data.id, base, delay, submitted);
    }
}

// Starts from the same base as the ISP's work, but passes shutter and gain delays separately,
// since a sensor may need them written in different frames.
void ScheduleExposure(ChData& data, u64 base) {
    const Cadence& cadence = data.cadence;
    if (CameraIsp_AddSensorShutterGainWorkQueue(data, base, cadence.shutterDelay, cadence.gainDelay) != kOk) {
        ISP_INFO("[%d]Add ShutterGain WQ fail, Add[%lld + %d], Execute[%lld]\n", data.id, base, cadence.shutterDelay,
                 data.counters.sensorFrame);
    }
}

// The algorithms run once for each sensor frame, unless one event has brought several frames.
void RunAlgorithms(ChData& data, bool& ranInThisEvent) {
    FrameCounters& counters = data.counters;
    counters.sensorFrame = SensorFrameCountOf(data);
    if (g_nIspSkipFuncFlag.Has(kSkipAlgorithms)) {
        return;
    }
    // Rotation's first frame has no picture.
    if (data.frameCount > 1 || !data.IsRotated()) {
        CameraIsp_TriggerFrameEvent(data);
    }
    // If the last IQ run was at sensor frame 7 and the count is still 7, this frame brings nothing
    // new. A count of 0 does not match, so a channel without a sensor is not held back.
    const bool sameSensorFrame = counters.sensorFrame != 0 && counters.sensorFrame == counters.sensorFrameAtIq;
    // The flag belongs to the event and not to a channel. Once one record has set it, the later
    // records of that event count as new too.
    ranInThisEvent = ranInThisEvent || !sameSensorFrame;
    if (ranInThisEvent && !data.custom.Has(kCustomAe)) {
        CameraIspAlgo_IQProcFrame(data, false);
    }
}

void NoteFrameDone(ChData& data, const IspFrameCtxtRecord& record, u32 eventWord) {
    FrameCounters& counters = data.counters;
    // Taken as signed, so that a submission time slightly ahead of the clock gives 0 instead of a
    // huge unsigned value.
    const auto elapsedMs = static_cast<s32>(ToMs(MonotonicTime()) - data.rate.lastSubmissionMs);
    counters.lastDoneFence = record.fence;
    counters.softwareTimeMs = static_cast<u32>(std::max(elapsedMs, 0));
    // The event word carries the time in its upper bits, and the shift drops the rest.
    counters.hardwareTime = eventWord >> kIspEventTimeShift;
    counters.lastDoneMeta = record.meta;
}

void TakeStatistics(ChData& data, const IspFrameCtxtRecord& record) {
    // The count rises first, because the replay of AE results below is given the new number.
    ++data.frameCount;
    ++data.counters.framesDone;
    // A record without AE statistics leaves the areas of the frame before in use.
    if (record.statistics.ae != nullptr) {
        data.statistics.areas = record.statistics;
    }
    ReadFrameEstimates(data);
    if (data.control.Has(kControlAe)) {
        ReplayLatestWork(data.work, data.frameCount, kAeResultWork);
    }
}

void FinishFrame(const IspFrameCtxtRecord& record, u32 eventWord, bool& ranInThisEvent) {
    constexpr const char* kCaller = "FrameDoneProcFrameMode";
    ChData* data = FindOpenChannel(record.channel);
    // A channel number can be opened again while old records are still in the ring, and openFence
    // tells the openings apart. A stale record is dropped here, before its menuload frame or
    // statistics buffer could reach the pools of the new opening.
    if (data == nullptr || data->openFence != record.openFence) {
        ISP_INFO("[%s] Skip CtxRingPool Ch[%d]\n", kCaller, record.channel);
        if (data != nullptr) {
            ISP_INFO("ReOpenedFenceId[%d][%d]\n", data->openFence, record.openFence);
        }
        return;
    }
    ISP_DEBUG("[%s]nCh: %d, nParam: 0x%x\n", kCaller, record.channel, eventWord);
    if (record.mloadFrame != kNoMloadFrame) {
        IspMLoadFreeFrame(data->mload, record.mloadFrame);
    }
    NoteFrameDone(*data, record, eventWord);

    // A record ahead of the last submitted one gets neither statistics nor algorithms, but its
    // buffer still goes back below.
    if (const u64 submitted = data->counters.lastSubmittedMeta; record.meta > submitted) {
        ISP_DEBUG("\n[ds]Ch=%d, FrameInfo.FrameId=%lld, u32CtxProcFrameId=%lld", record.channel, record.meta,
                  submitted);
    } else {
        TakeStatistics(*data, record);
        RunAlgorithms(*data, ranInThisEvent);
    }
    // Comes last and on both paths. Once in the pool the buffer can be handed out again, and
    // without this step the pool would run dry.
    if (BufPoolPut(data->statistics.pool, record.statisticsBuffer) == kOk) {
        ++data->statistics.returned;
    }
}

// At the 16-bit wrap the second test lags for a few frames, and then catches up.
void FrameDoneProcFrameMode(u32 eventWord) {
    ++gCore.framesDone;
    // Unsigned on purpose. With 100 done last and 98 reached the result is 2, so nothing is new.
    // With 103 reached it wraps to 0xFFFFFFFD, far above the limit, and the ring is read.
    const u32 trailing = u32{static_cast<u16>(gCore.lastDoneFence)} - ReachedFence();
    if (trailing <= kMostTrailingFences) {
        return;
    }
    bool ranInThisEvent = false;
    IspFrameCtxtRecord record;
    // With 103 reached and records 101, 102 and 103 waiting, the loop ends after the third. The
    // test follows the pop, so at least one record is taken if there is one.
    while (IspFrameCtxtRingBufPop(gCore.frameRing, record) >= 0) {
        gCore.lastDoneFence = record.fence;
        FinishFrame(record, eventWord, ranInThisEvent);
        if (ReachedFence() <= static_cast<u16>(record.fence)) {
            break;
        }
    }
}

void FrameDoneProcRealTimeMode(ChData& data) {
    IspLogPrintTimeStamp("FE_P+");
    const StatisticsState& statistics = data.statistics;
    // A frame-mode channel may have bound a buffer of its own since.
    if (statistics.bound != nullptr && Isp()->statsDmaAddr == BufGetMiuAddr(statistics.bound)) {
        // A real-time frame has no ring record, so its areas come from the ISP handle.
        DrvIsp_CopyStatisBufInfo(Isp(), &statistics.areas);
        FlushBoundStatistics(data);
    }
    ++data.counters.framesDone;
    IspLogPrintTimeStamp("FE_P-");
}

// The current channel only selects the path in frame mode, where each record names its own
// channel. In real-time mode it is the channel served, and kSkipAlgorithms leaves out its frame
// count as well.
void FrameDoneProc(void*, u32 eventWord) {
    const CoreLock lock;
    ChData* data = FindOpenChannel(gCore.currentChannel);
    if (data == nullptr) {
        ISP_ERROR("[%s] pChData is NULL: %d\n", __func__, gCore.currentChannel);
    } else if (data->IsFrameMode()) {
        FrameDoneProcFrameMode(eventWord);
    } else if (!g_nIspSkipFuncFlag.Has(kSkipAlgorithms)) {
        FrameDoneProcRealTimeMode(*data);
    }
}

// Keeps a pair of exposures from driving the sensor twice for one frame. Outside frame HDR mode it
// is false for any pipe.
bool IsSecondExposure(const ChData& data, u32 pipe) {
    const auto vifChannel = static_cast<u32>(CameraIsp_GetVifChBySensorId(data.sensorId));
    return data.mode == kIspModeFrameHdr && pipe + vifChannel == CameraIsp_GetVifHdrChOffset();
}

// Of several frame-mode channels on one sensor, the first drives it.
void SensorFrameDoneProc(u32 pad, u32 pipe) {
    const CoreLock lock;
    ++gCore.sensorFramesDone;
    // Reads and clears the flag in one step, so an overflow that the interrupt notes afterwards is
    // kept for the next run.
    const bool overflowed = gSensorQueueOverflowed[pad].Exchange(false);
    for (ChData* data : gCore.channels) {
        if (data == nullptr || data->Pad() != pad) {
            continue;
        }
        ++data->counters.sensorFramesDone;
        VEMO_LOG_IF(overflowed, "\n------> FULL: Ch nSensorFrameDoneProcExecCnt=%d, nCurSensorFID=%d",
                    data->counters.sensorFramesDone, static_cast<u32>(data->counters.sensorFrame));
        // A real-time channel has its frame counted but gets no sensor work here, and the walk
        // goes on to the next channel.
        if (!data->IsFrameMode() || IsSecondExposure(*data, pipe)) {
            continue;
        }
        if (data->control.Has(kControlAe)) {
            data->counters.sensorFrame = SensorFrameCountOf(*data);
            ApplySensorWork(*data, data->counters.sensorFrame);
        }
        // Ends the walk even if this channel has no AE control, so no later channel drives the
        // sensor in its place.
        break;
    }
}

// A full queue has a thread that lags, and every frame that it loses is told. A queue that start-up left without its
// slots or its thread fails the post of every frame for as long as a sensor streams, so those lines go through their
// limit, whose count keeps the frames left untold.
void ReportLostSensorFrame(s32 result, u32 pad, u32 pipe, u32 vifChannel) {
    const u32 queue = AddressBits(&gCore.sensorQueue);
    const u32 handler = AddressBits(&gCore);
    const Printer printer = result == kThreadQueueFull ? Printer::kPlain : Printer::kLimited;
    ISP_LOG_THROUGH(printer, kIspLogError, "%s, error! nRet=%d, SnrWQ=0x%x, Hand=0x%x, Id=%d, WdmaId=%d, VifCh=%d\n",
                    "SensorFrameDoneISR", result, queue, handler, pad, pipe, vifChannel);
    ISP_LOG_THROUGH(printer, kIspLogError, "pData=%d, gHand=0x%x, gSnrWQ=0x%x\n", pipe, handler, queue);
    if (result == kThreadQueueFull) {
        CamOsPrintf("\n------> FULL: MidHandler uSensorFrameDoneProcCnt =%d", gCore.sensorFramesDone);
        gSensorQueueOverflowed[pad].Store(true);
    }
}

// Interrupt context.
void SensorFrameDoneISR(u32 pipe) {
    u32 vifChannel = kVifNone;
    // The remainder folds the source number into the range of VIF pipes. The posted job still gets
    // the full number.
    vif::DrvVif_GetVifChnByPipe(pipe % kVifPipeCount, &vifChannel);
    const u32 device = vif::DrvVif_ChnID2DevID(vifChannel);
    u8 group = 0;
    u8 pad = kVifNone;
    u8 plane = kVifNone;
    vif::DrvVif_Dev2GroupID(device, &group);
    vif::DrvVif_GetDev2SNRPadID(group, device, &pad, &plane);
    ISP_DEBUG("\n[SFDI]VifPhy=%d, VifCh=%d, SensorId=%d, PlaneId=%d, DevId=%d", pipe, vifChannel, pad, plane, device);
    // `pad` indexes the overflow flags and selects channels later, so a number outside the table
    // has to stop here.
    if (pad >= kSensorPadCount || vifChannel >= kVifDeviceCount) {
        return;
    }
    if (const s32 result = IspMidThreadWqAdd(gCore.sensorQueue, SensorFrameDoneProc, pad, pipe); result < 0) {
        ReportLostSensorFrame(result, pad, pipe, vifChannel);
    }
}

}  // namespace

// `force` overrides only the cadence of the exposure; a channel without AE control still queues
// none. The IQ update runs first, so that the work queued after it can use its results.
void CameraIspAlgo_IQProcFrame(ChData& data, bool force) {
    if (data.control.Has(kControlIq | kControlAe | kControlAwb)) {
        CameraIspAlgo_UpdateIQ(data);
    }
    const bool hasSensor = IspMid_IsSensorBindExist(data.sensorId);
    const DueFrame due = NextReachableFrame(data, hasSensor);
    const bool hasExposure =
        data.control.Has(kControlAe) && (force || data.cadence.Hits(data.cadence.aeMask, data.frameCount));

    if (hasExposure && hasSensor && data.ae.result.changed != 0) {
        ScheduleExposure(data, due.base);
    }
    if (data.AppliesIq()) {
        ScheduleIspWork(data, due);
    }
    // Queued even if AE changed nothing or no sensor is bound. It counts the channel's own frames,
    // unlike `due.base`, which follows the sensor when there is one.
    if (hasExposure) {
        CameraISP_AddAeOutputParamWorkQueue(data, data.frameCount + 1, 0);
    }
}

// Both masks have to match: 3A must be under control and customised before readers are told of a
// frame.
void CameraIsp_TriggerFrameEvent(const ChData& data) {
    if (data.control.Has(kControl3A) && data.custom.Has(kCustom3A)) {
        IspmidFrameEvent(data.id);
    }
}

void CameraIsp_RegisterCallbackAPI(const ChData& data) {
    DrvIsp_RegisterCallback(Isp(), ISP_IRQ_WQ_FRAME_DONE, FrameDoneProc, &gCore);
    if (!data.IsFrameMode()) {
        DrvIsp_RegisterCallback(Isp(), ISP_IRQ_WQ_FRAME_START, FrameStartProc, &gCore);
    }
    for (u32 pipe = 0; pipe < kSensorFrameDoneSources; ++pipe) {
        // The channels share these callbacks, so a handle that is already set is kept and no
        // source is registered twice.
        if (gCore.sensorCallbacks[pipe] == nullptr) {
            gCore.sensorCallbacks[pipe] =
                ISRCB_RegisterCallback(isrcb::SensorFrameDone(pipe), SensorFrameDoneISR, pipe);
        }
    }
}

// Removes what all channels share, so no channel may still depend on it. It also clears the
// line-hit slot, which CameraIsp_RegisterCallbackAPI does not fill. Each handle becomes null,
// which lets a later registration start anew.
void CameraIsp_UnRegisterCallbackAPI() {
    for (const IspIrqWqSlot slot : {ISP_IRQ_WQ_FRAME_START, ISP_IRQ_WQ_FRAME_DONE, ISP_IRQ_WQ_IMAGE_STORE_LINE_HIT}) {
        ClearSlot(slot);
    }
    for (ISRCB_Handle& handle : gCore.sensorCallbacks) {
        ISRCB_UnRegisterCallback(std::exchange(handle, nullptr));
    }
}

}  // namespace vemo::ispmid
