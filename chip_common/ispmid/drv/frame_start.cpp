// A real-time channel does all its work at the start of a frame, on the statistics of the one before.
#include "ispmid/drv/algorithms.h"
#include "ispmid/drv/command_buffers.h"
#include "ispmid/drv/frame_events.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/scheduling.h"
#include "ispmid/drv/statistics_setup.h"

namespace vemo::ispmid {
namespace {

constexpr u64 kSettlingFrames = 3;
constexpr u32 kMostLaggingFrames = 300;

// Whether the own queue has yet to run the previous frame's writes. One that seems stuck is reset. The fences count
// modulo 2^16, so the one queued is ahead when the difference, taken as signed, is positive.
bool IsQueueLagging() {
    const u16 reached = DrvIsp_GetDebugFenceID(Isp(), kFrameStartFence);
    if (static_cast<s16>(gCore.frameStartFence - reached) <= 0) {
        gCore.laggingFrames = 0;
        return false;
    }
    ISP_DEBUG("[Skip IQ]F0: (%u , %u)\n", gCore.frameStartFence, reached);
    if (gCore.laggingFrames++ >= kMostLaggingFrames) {
        gCore.frameStartFence = reached;
        gCore.laggingFrames = 0;
        CameraIspCmdqBuffer_CleanCmdq();
    }
    return true;
}

void ExecuteDueWork(ChData& data) {
    if (data.control.Has(kControlAe)) {
        IspMidWorkExecute(data.work, data.frameCount, kSensorWork, Replay::No);
    }
    IspMidWorkExecute(data.work, data.frameCount, kIspWork, Replay::No);
}

bool RunsOwnAe(const ChData& data) {
    return data.control.Has(kControlAe) && !data.custom.Has(kCustomAe);
}

void ScheduleResults(ChData& data) {
    const Cadence& cadence = data.cadence;
    const u64 frame = data.frameCount;
    if (RunsOwnAe(data) && cadence.Hits(cadence.aeMask, frame) && data.ae.result.changed != 0) {
        CameraIsp_AddSensorShutterGainWorkQueue(data, frame, cadence.shutterDelay, cadence.gainDelay);
    }
    if (data.AppliesIq()) {
        CameraIsp_AddDGainWorkQueue(data, frame, cadence.digitalGainDelay);
        // A caller's results are a frame old when they get here.
        const u64 madeAt = data.custom.Has(kCustomAe | kCustomAwb) ? frame - 1 : frame;
        CameraIsp_AddIqShadowWorkQueue(data, madeAt, cadence.imageDelay, kFrameStartPart);
    }
}

void UpdateChannel(ChData& data) {
    ExecuteDueWork(data);
    CameraIspAlgo_AWB_SwitchSourceHdrPipe(data);
    ReadFrameEstimates(data);
    CameraIspAlgo_UpdateIQ(data);
    ScheduleResults(data);

    // Some of that has no delay.
    if (RunsOwnAe(data)) {
        ApplySensorWork(data, data.frameCount);
    }
    IspMidWorkExecute(data.work, data.frameCount, kIspWork, Replay::No);
    ApplyCurrentImage(data, kFrameEndPart);

    if (g_nIspSkipFuncFlag.Has(kForceBypass)) {
        DrvIsp_ApplyIspBypassMode(Isp());
        IspMidApplyDGainMode(true);
    }
}

// The input is masked while the queue runs the writes, so that no frame sees only some of them. False when the update
// had to be left out.
bool UpdateThroughQueue(ChData& data) {
    const bool lagging = IsQueueLagging();
    if (CameraIspCmdqBuffer_GetNextWrBufPtr() != kOk) {
        return false;
    }
    if (lagging) {
        ExecuteDueWork(data);
        return false;
    }
    const u32 pipe = CameraIsp_VifCh2IspPipe(data);
    CameraIsp_MaskIspInput(data.mode, pipe, true);
    UpdateChannel(data);
    CameraIsp_MaskIspInput(data.mode, pipe, false);
    CameraIspCmdqBuffer_FinishBufferWrite(data);
    return true;
}

void StartFrame(ChData& data) {
    if (++data.frameCount <= kSettlingFrames || g_nIspSkipFuncFlag.Has(kSkipAlgorithms)) {
        return;
    }
    if (!gCore.commandBufferMode) {
        UpdateChannel(data);
    } else if (!UpdateThroughQueue(data)) {
        return;
    }
    CameraIsp_TriggerFrameEvent(data);
}

}  // namespace

void FrameStartProc(void*, u32) {
    const CoreLock lock;
    ChData* data = FindOpenChannel(gCore.currentChannel);
    if (data == nullptr) {
        ISP_ERROR("[%s] pChData is NULL: %d\n", __func__, gCore.currentChannel);
    } else if (!data->IsFrameMode()) {
        IspLogPrintTimeStamp("FS_P+");
        StartFrame(*data);
        IspLogPrintTimeStamp("FS_P-");
    }
}

}  // namespace vemo::ispmid
