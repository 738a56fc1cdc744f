/*
 * Sets the ISP up for one memory frame and records that frame on the ring. CameraContextSwitch
 * numbers the submission, and Submit sends YUV input through a bypass set-up and everything else
 * through the full pipe. The full path first reserves the frame's memory, then configures the
 * pipe, applies the tuning results and pushes the record. The record ties the buffers to the
 * submission fence, so it must be built after the fence has been advanced. Both paths share gCore,
 * whose current queue, ring and counters serve all channels.
 */
#include "ispmid/drv/submission.h"

#include "ispmid/drv/channel_buffers.h"
#include "ispmid/drv/channel_format.h"
#include "ispmid/drv/command_buffers.h"
#include "ispmid/drv/denoise.h"
#include "ispmid/drv/frame_meta.h"
#include "ispmid/drv/index_mode.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/scheduling.h"
#include "ispmid/drv/statistics_setup.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr const char* kCaller = "CameraContextSwitchIspPipeActive";

// The VIF keeps the ring's number above these bits of a frame number.
constexpr u64 kMetaMask = (u64{1} << 48) - 1;

// Describes a frame that owns no memory yet. The bypass path pushes it as it is, while
// ReserveFrameMemory adds the statistics buffer and the table frame for the active path.
IspFrameCtxtRecord RecordOf(const ChData& data, u64 meta) {
    return {.channel = data.id,
            .fence = gCore.submissionFence,
            .meta = meta,
            .mloadFrame = kNoMloadFrame,
            .openFence = data.openFence};
}

// Gathers the counts that show where buffers got stuck: interrupts taken, frames waiting on the
// ring, work pending on the driver's thread, and buffers handed out against buffers returned.
void ReportNoStatisticsBuffer(const ChData& data, u64 meta) {
    ISP_ERROR("Total_FrameDoneIsr=%d, Ch_FrameDoneIsr=%d\n", DrvIsp_GetIrqsCnt(kIspCountFrameDone),
              DrvIsp_GetFrameDoneIrqsCnt(data.id));
    ISP_ERROR("FrameCtxRing=%d, IspThreadWq=%d\n", IspFrameCtxtRingBufStatus(gCore.frameRing),
              IspDriverThreadWqStatusNumWorks());
    ISP_ERROR("[---%s---], hStatsBuf NULL handle! nCh = %d, Get=%d, Put=%d\n", kCaller, data.id,
              data.statistics.handedOut, data.statistics.returned);
    ISP_ERROR("nMetaInfo=%lld, ChData-FDProcId=%lld\n", meta, data.counters.lastDoneMeta);
    ISP_ERROR("FDLastRdmaFenceId=%d, GetRdmaFenceId=%d\n", gCore.lastDoneFence,
              DrvIsp_GetRdmaFenceID(Isp(), kFrameFenceTag));
    ISP_ERROR("Global FrameCount=%d, ChData-FrameCount=%d\n", gCore.framesDone, static_cast<u32>(data.frameCount));
    CamOsPrintf("BUG_ON(hStatsBuf == NULL); HW buffer can't be NULL.\n");
}

// The statistics buffer comes first because the frame cannot go on without it; on failure neither
// the count nor the record has changed. A missing table frame is only logged, and the record then
// carries kNoMloadFrame.
bool ReserveFrameMemory(ChData& data, IspFrameCtxtRecord& record) {
    if (!BindNextStatisticsBuffer(data)) {
        ReportNoStatisticsBuffer(data, record.meta);
        return false;
    }
    ++data.statistics.handedOut;
    record.statisticsBuffer = data.statistics.bound;
    DrvIsp_GetStatisBufInfo(Isp(), &record.statistics);
    FlushBoundStatistics(data);

    if (data.LoadsTables()) {
        record.mloadFrame = IspMLoadNextFrame(data.mload);
        if (record.mloadFrame == kNoMloadFrame) {
            ISP_ERROR("%s, line:%d\n", kCaller, __LINE__);
        }
    }
    return true;
}

// Expects a frame number already cut to 48 bits, so that a change of the ring's number does not
// look like a step backwards. After 900, a frame numbered 0 flushes the scheduled work, while a
// repeated 900 does not.
void NoteSubmission(ChData& data, u64 meta) {
    FrameCounters& counters = data.counters;
    // The caller has started counting again, so what is scheduled would never come due.
    if (counters.lastSubmittedMeta > meta) {
        CameraIsp_WorkQueueFlush(data, true);
        ISP_INFO("[%d] LastMeta: %lld, CurMeta: %lld\n", data.id, counters.lastSubmittedMeta, meta);
    }
    counters.sensorFrameAtSubmission = SensorFrameCountOf(data);
    counters.lastSubmittedMeta = meta;
    CameraIsp_UpdateFPS(data);
    gCore.currentChannel = data.id;
}

// Simple-Bayer channels all want the same, so once they have had the ISP to themselves for a while it is left as it is.
void ConfigureStatistics(ChData& data) {
    if (data.IsSimpleBayer()) {
        // The count is shared by all simple-Bayer channels. Starting from 3, three frames are
        // configured and the fourth returns early at 0; kAlwaysApply is never counted down.
        // CameraIspAlgo_3A_StatisticDeInit also sets the count to 0.
        u32& applies = gCore.simpleBayerApplies;
        if (applies == 0) {
            return;
        }
        VEMO_LOG_IF(applies == kSimpleBayerApplies, "[%s] SimpleBayerMode 3A_IQ_Dgain Apply......\n",
                    "CameraContextSwitchIspPipeActive");
        IspMidApplyDGainMode(true);
        if (applies != kAlwaysApply) {
            --applies;
        }
    }
    if (data.custom.Has(kCustomAf)) {
        data.inOut.afApply = true;
    }
    CameraIspAlgo_3A_IQ_Config(data);
}

// CameraContextSwitch counts the submission before any set-up runs, so the first frame sees 1 and
// not 0.
bool IsFirstFrame(const ChData& data) {
    return data.counters.submissions == 1;
}

void ConfigurePipe(ChData& data) {
    Camera3DNR_Init(data);
    // The bypass path turns this clock off, so each active frame has to turn it on again before
    // WDR is set up.
    DrvIsp_SetWdrClk(Isp(), true);
    CameraIspAlgo_WDR_Init(data);
    ConfigureStatistics(data);
    DrvIsp_InOutModeConfig(Isp(), &data.inOut);

    // Rotation shows the frame before, so the first picture is reported as an error, for the caller to drop.
    DrvIsp_SetDebugFenceID(Isp(), kIspFenceResetRequest, data.IsRotated() && IsFirstFrame(data) ? kIspFenceMark : 0);
    // A memory frame can move the AWB engine in one go, without the three-frame sequence of a
    // real-time channel. The present source is passed in, so each hit of the cadence changes to
    // the other exposure.
    if (data.IsHdr() && data.control.Has(kControlAwb) && data.cadence.Hits(data.cadence.awbMask, data.frameCount)) {
        SwitchAwbSource(data, data.awb.source);
    }
    DrvIsp_SetRdmaFenceID(Isp(), kChannelTag, static_cast<u16>(kTagSettingUp | data.id));
    if (data.rate.submissions <= 1) {
        DrvIsp_ClrCmdqIrq(Isp(), kIspCmdqMloadDone);
    }
}

// Answers whether the part had to be filled in.
bool FillInImage(ChData& data, ApplyRecord& record, ImagePart part) {
    if (!record.missing) {
        return false;
    }
    // Counts the frames for which no result had supplied this part.
    ++record.lost;
    ApplyCurrentImage(data, part);
    return true;
}

bool FillInGains(ChData& data) {
    if (!data.apply.digitalGainMissing) {
        return false;
    }
    // The gains take the route of ordinary work: they are queued and executed at once, so they
    // still reach this frame's set-up.
    CameraIsp_AddDGainWorkQueue(data, 0, 0);
    IspMidWorkExecute(data.work, 0, kIspWork, Replay::Yes);
    return true;
}

// Applies the results that were made for this frame or, failing that, the latest there are.
void ApplyResults(ChData& data, u64 meta) {
    ApplyState& apply = data.apply;
    // The flags go up before the replay and are read after it: one that is still up marks a part
    // that no replayed work has supplied.
    apply.frameStart.missing = true;
    apply.frameEnd.missing = true;
    apply.digitalGainMissing = true;

    // With a bound sensor the results are looked up by the caller's frame number, otherwise by the
    // channel's own count.
    const u64 frame = IspMid_IsSensorBindExist(data.sensorId) ? meta : data.frameCount;
    const WalkBack walk = ReplayLatestWork(data.work, frame, kIspWork);
    const u64 sensorFrame = data.counters.sensorFrameAtSubmission;
    ISP_DEBUG("[%d]Meta: [%lld][%lld, %lld]\n", data.id, meta, sensorFrame, walk.frame);

    const bool filledStart = FillInImage(data, apply.frameStart, kFrameStartPart);
    const bool filledEnd = FillInImage(data, apply.frameEnd, kFrameEndPart);
    // FillInGains has to stand first in this condition. Behind a true filledStart it would be
    // skipped, and the frame would go without its gains. The two image parts are filled in
    // beforehand for the same reason.
    if (FillInGains(data) || filledStart || filledEnd) {
        ISP_DEBUG("[%d] def IQ(%d,%d), Vif: %lld, Meta: %lld, LastFID: %lld\n", data.id, data.iq.setIndex,
                  data.iq.snapshotIndex, sensorFrame, meta, walk.frame);
    }
    // Comes after the results, so that the forced bypass has the last word over what they wrote.
    if (g_nIspSkipFuncFlag.Has(kForceBypass)) {
        DrvIsp_ApplyIspBypassMode(Isp());
        IspMidApplyDGainMode(true);
    }
}

// Answers true only when register writes now go to a buffer, and FinishCollecting must then
// follow. On false the route is unchanged, and the frame is still set up through it.
bool StartCollecting() {
    if (!IsDirectQueueMode()) {
        return false;
    }
    if (CameraIspCmdqBuffer_GetNextWrBufPtr() != kOk) {
        ISP_ERROR("Isp cmdq get next write buffer pointer failed\n");
        return false;
    }
    CameraIspChangeCmdqIfCallBack(WriteRoute::Buffer);
    return true;
}

s32 FinishCollecting(ChData& data) {
    // The route is put back before the buffer is closed, so the denoise and wait commands that
    // follow do not go into a finished buffer.
    CameraIspChangeCmdqIfCallBack(WriteRoute::Queue);
    return CameraIspCmdqBuffer_FinishBufferWrite(data);
}

s32 CameraContextSwitchIspPipeActive(ChData& data, u64 meta) {
    ISP_DEBUG("[%s][F:%d, %d][nCmdQBufMode: %d][pCurVemoCmdQ: %p]\n", __func__, gCore.submissionFence,
              static_cast<u32>(meta), gCore.commandBufferMode, static_cast<void*>(gCore.currentCmdq));
    IspFrameCtxtRecord record = RecordOf(data, meta);
    // Nothing has been programmed at this point, so a frame without memory can be refused by
    // simply returning.
    if (!ReserveFrameMemory(data, record)) {
        return kFailed;
    }
    NoteSubmission(data, meta);

    const bool collecting = StartCollecting();
    ConfigurePipe(data);
    // Index mode spans only the applying of results, and only while collecting. The second call
    // turns it off in either case, so it does not reach the writes below.
    CameraIspCmdqBuffer_IndexMode_Enable(data.id, data, collecting);
    ApplyResults(data, meta);
    const s32 result = collecting ? FinishCollecting(data) : kOk;
    CameraIspCmdqBuffer_IndexMode_Enable(data.id, data, false);

    if (IsFirstFrame(data) && data.dnrLevel != kDnrOff) {
        Camera3DNR_FirstFrameReset(data.dnrLevel);
    }
    Camera3DNR_Enable(data.dnrLevel);
    // The queue waits for the table load to finish and clears the event afterwards. Clearing first
    // could wipe out an event that has already arrived and leave the queue waiting.
    if (IsDirectQueueMode() && data.apply.tablesLoading) {
        CameraIspAddCmdqWaitEventCmd(gCore.currentCmdq, kIspCmdqMloadDone);
        DrvIsp_ClrCmdqIrq(Isp(), kIspCmdqMloadDone);
    }
    // Also when the queue has refused the frame: a later frame's fence then gives its memory back.
    IspFrameCtxtRingBufPush(gCore.frameRing, record);
    return result;
}

// Passes YUV through without statistics, tables or tuning results, so no frame memory is reserved.
// The frame still gets a ring record, which keeps its fence in step with those of active frames.
s32 CameraContextSwitchIspPipeBypass(ChData& data, u64 meta) {
    NoteSubmission(data, meta);
    Camera3DNR_Init(data);
    Camera3DNR_Enable(data.dnrLevel);
    DrvIsp_SetWdrClk(Isp(), false);
    // The statistics engines still point at another channel's buffer.
    DrvIsp_3A_StatisticDisable(Isp());
    DrvIsp_InOutModeConfig(Isp(), &data.inOut);
    const s32 result = DrvIsp_ApplyIspBypassMode(Isp());
    IspFrameCtxtRingBufPush(gCore.frameRing, RecordOf(data, meta));
    return result;
}

s32 Submit(ChData& data, u64 meta) {
    // Room is checked before any buffer is bound, because both paths end by pushing a record.
    if (!HasRoom(gCore.frameRing)) {
        ISP_ERROR("[ISPMID] Processing frame queue full.\n");
        return kFailed;
    }
    return IspMid_IsYUV(data) ? CameraContextSwitchIspPipeBypass(data, meta)
                              : CameraContextSwitchIspPipeActive(data, meta);
}

}  // namespace

s32 CameraContextSwitch(u32 channel, u64 meta) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        ISP_ERROR("%s, ch:%u data:%p\n", __func__, channel, static_cast<void*>(data));
        return kFailed;
    }
    if (!data->IsFrameMode()) {
        return kOk;
    }
    // These advance before Submit, since RecordOf reads the fence and IsFirstFrame the submission
    // count. A refused frame therefore uses up a number too.
    ++data->counters.submissions;
    ++gCore.submissionFence;
    gCore.frameWrites = 0;

    // Only the low 48 bits go on: 0x0003000000000010 becomes 0x10.
    const s32 result = Submit(*data, meta & kMetaMask);
    if (result != kOk) {
        ISP_ERROR("%s, error!\n", __func__);
    }
    return result;
}

}  // namespace vemo::ispmid
