// Opens a channel, or re-opens it with new attributes while it keeps its algorithms' state.
#include <vemo/algo_if.h>

#include "ispmid/drv/algorithms.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/channel_buffers.h"
#include "ispmid/drv/channel_format.h"
#include "ispmid/drv/command_buffers.h"
#include "ispmid/drv/custom_3a.h"
#include "ispmid/drv/denoise.h"
#include "ispmid/drv/events.h"
#include "ispmid/drv/frame_events.h"
#include "ispmid/drv/hdr_pipe.h"
#include "ispmid/drv/index_mode.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/lifecycle.h"
#include "ispmid/drv/scheduling.h"
#include "ispmid/drv/statistics_setup.h"
#include "ispmid/drv/tuning_file.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr const char* kCaller = "VemoCameraOpen";
constexpr u32 kCommandBufferFrames = 2;
constexpr u32 kNoPipe = ~0u;

// What AE is told when there is no sensor: three frames a second at most, in lines of a 1080p30 sensor.
constexpr ExposureLimits kLimitsWithoutSensor{
    .shutter = {.maxNs = 333'333'333, .minNs = 30'556, .stepNs = 30'556}, .minGain = kUnityGain, .maxGain = kUnityGain};

// QuerySensor fills this before the open touches any channel, so a sensor that can't be read
// leaves a running channel as it was.
struct SensorFacts {
    // Keeps its initial value when no sensor is bound, because QuerySensor returns before it asks
    // for the plane.
    SensorPlaneInfo plane;
    SensorLimits limits;
};

// What the stages of one open share.
struct Opening {
    // The references point at objects of the caller, so an Opening must not outlive the call to
    // Open that builds it.
    const CameraOpenAttr& attr;
    const SensorFacts& sensor;
    ChData& data;
    // A snapshot of data.open from before the stages run. GoLive sets data.open on a first opening
    // too, so a stage that must tell the two cases apart has to ask this field.
    bool reopen;
    bool ispWasIdle;  // no channel was open, not even this one

    bool IsRealTime() const { return !IspMid_IsFrameMode(attr.mode); }
    // False for YUV in frame mode. Such a channel also takes the OpenYuv path, but it still
    // registers its callbacks in GoLive and, unless it is a bypass channel, gets command buffers
    // in Finish.
    bool UsesYuvPipe() const { return IsRealTime() && IsYuvFormat(attr.pixelFormat); }
    // A frame-mode channel programs the ISP with each frame instead.
    bool ProgramsIspNow() const { return IsRealTime() || g_nIspSkipFuncFlag.Has(kProgramAtOpen); }
};

// Fills in the exposure limits and, for a bound sensor, the plane. The short exposure has limits
// of its own only in an HDR mode and otherwise keeps empty ones. The first query that fails ends
// the chain and fails the open.
bool QuerySensor(const CameraOpenAttr& attr, SensorFacts& facts) {
    const bool hdr = IspMid_IsEnableHdrPipe(attr.mode);
    if (!IspMid_IsSensorBindExist(attr.sensorId)) {
        facts.limits = {kLimitsWithoutSensor, hdr ? kLimitsWithoutSensor : ExposureLimits{}};
        return true;
    }
    const SensorChannels channels = SensorChannelsOf(CameraIsp_GetVifChBySensorId(attr.sensorId), hdr);
    if (DrvSensorGetPlaneInfoByChn(channels.shortExposure, &facts.plane) == 0 &&
        QueryExposureLimits(channels.longExposure, facts.limits.longExposure) &&
        (!hdr || QueryExposureLimits(channels.shortExposure, facts.limits.shortExposure))) {
        return true;
    }
    ISP_INFO("\n!!!!!!!!!!!~~~~~~~~~~~~~~~~~~~ERROR!!!");
    ISP_INFO("%s, line:%d DrvSensorGetXXX error!\n", kCaller, __LINE__);
    return false;
}

void PrintAttributes(const CameraOpenAttr& attr, u32 openChannels) {
    ISP_INFO("\n===== [%s] begin ===== VifMask : %x\n", kCaller, DrvIsp_Vif_GetInputMask(Isp()));
    ISP_INFO("DevId = %d, Ch= %d, SNR ID: 0x%x, VifCh = 0x%x, WdmaID = 0x%x, PreOpen = %d\n", attr.deviceId,
             attr.channel, attr.sensorId, CameraIsp_GetVifChBySensorId(attr.sensorId), attr.vifWdmaId, openChannels);
    ISP_INFO("3DNR = %d, Rotation = %d, AckTie : %d\n", attr.dnrLevel, attr.rotation, attr.ackTie);
    ISP_INFO("(W, H): (%d, %d)\n", attr.width, attr.height);
    ISP_INFO("PixelFmt: %d, BayerID: %d, YuvOrder: %d\n", attr.pixelFormat, attr.bayerId, attr.yuvOrder);
    ISP_INFO("Mode: %d, HdrType: %d\n", attr.mode, attr.hdrType);
    ISP_INFO("Open IMI: %d, Addr = 0x%x\n", attr.openImi, Raw(attr.imiAddress));
    ISP_INFO("MidHand=0x%x, SnrWQ=0x%x\n", AddressBits(&gCore), AddressBits(&gCore.sensorQueue));
    ISP_INFO("CMDQ FRAME=%d\n", kCommandBufferFrames);
}

// The channels whose sensor frames the sensor's work queue serves.
bool NeedsSensorWork(const CameraOpenAttr& attr) {
    return IspMid_IsFrameMode(attr.mode) && IspMid_IsSensorBindExist(attr.sensorId);
}

// Leaves the channel itself out of the count once it is open. With a count of 1, an open channel
// has no others (1 > 1 is false), while a channel that is still opening has one (1 > 0).
bool HasOtherChannels(const ChData& data) {
    return CameraIsp_ChDataOpenedCounter() > (data.open ? 1u : 0u);
}

// Stops what the previous opening has in flight. The channel still has its old mode.
void DropPendingWork(ChData& data) {
    ISP_INFO("=== Reopen ch[%d] ===\n", data.id);
    // The work below belongs to pipe 0. A channel on another pipe leaves here with its work queue
    // unflushed.
    if (CameraIsp_VifCh2IspPipe(data) != kPipe0) {
        return;
    }
    // Real-time and frame mode need different clean-ups. CloseIfOfAnotherKind has closed a channel
    // that changes between the two, so the old mode picks the right branch for the new one as
    // well.
    if (!data.IsFrameMode()) {
        CameraIspCmdqBuffer_CleanCmdq();
        CameraIspCmdqBuffer_DeInit(data);
        CameraIsp_HdrPipeDeInit(kPipe0, data);
    } else {
        AwaitQueuedFrames(data);
        // The counts are compared after the wait, so a difference means that frames are still
        // unfinished. With 5 buffers handed out and 4 returned, the pool is flushed and the loads
        // of all frames are freed, since the new opening starts both counts at 0.
        if (data.statistics.handedOut != data.statistics.returned) {
            BufPoolFlush(data.statistics.pool);
            IspMLoadFreeFrame(data.mload, kMloadAllFrames);
            CamOsPrintf("\n------======[Isp_CameraOpen] Warning: Ch:%d process is NOT finished======------", data.id);
        }
    }
    CameraIsp_WorkQueueFlush(data, HasOtherChannels(data));
}

bool Begin(const Opening& opening) {
    const CameraOpenAttr& attr = opening.attr;
    ChData& data = opening.data;
    data.vifWdmaId = attr.vifWdmaId;
    data.plane = opening.sensor.plane;

    CameraIspCmdqBuffer_IndexMode_GetService();
    // Masks the input before anything of the channel changes, so that no sensor frame enters a
    // pipe that is only partly set up. Finish lifts the mask.
    if (opening.IsRealTime() && !opening.UsesYuvPipe()) {
        MaskBayerPipes(true);
        DrvIsp_GetIspInputMask(Isp(), kNoPipe);
    }
    if (opening.reopen) {
        DropPendingWork(data);
    } else {
        // A close after a failure goes by these.
        data.mode = attr.mode;
        data.inOut.yuvInput = IsYuvFormat(attr.pixelFormat);
        // The work queue is made on a first opening and then kept. A re-open flushes it in
        // DropPendingWork instead.
        if (CameraIsp_WorkQueueInit(data) != kOk) {
            ISP_ERROR("%s, line:%d CameraIsp_WorkQueueInit error!\n", kCaller, __LINE__);
            return false;
        }
        // The allocator is shared by the whole core: a later first opening that brings one
        // replaces it for the other channels too. A null pointer keeps the present one, and a
        // re-open doesn't change it.
        if (attr.allocator != nullptr) {
            gCore.allocator = *attr.allocator;
        }
        MarkChannelInFence(data.id, true);
    }

    // A re-open takes a new number as well. If the core's counter stands at 7, this opening gets 7
    // and the next one, on whichever channel, gets 8.
    data.openFence = gCore.openFence++;
    // Has to follow DropPendingWork, which compares the two counts of the previous opening.
    data.statistics.handedOut = 0;
    data.statistics.returned = 0;
    // The shadow stays off while the stages below program the registers. Finish turns it on again
    // for a real-time channel.
    CameraIsp_EnableIspRegShadow(attr.mode, kPipe0, false);
    return true;
}

// Runs when the steps that can fail before it have succeeded, so a first opening that breaks off
// earlier never has its open flag set.
void GoLive(const Opening& opening) {
    ChData& data = opening.data;
    if (!opening.UsesYuvPipe()) {
        CameraIsp_RegisterCallbackAPI(data);
    }
    // A real-time opening may have powered the ISP off on its way here, so it always powers it on.
    // A frame-mode channel that joins others finds it running.
    if (opening.IsRealTime() || opening.ispWasIdle) {
        DrvIsp_PowerOn(Isp());
    }
    data.open = true;
    gCore.currentChannel = data.id;
}

// A YUV channel gets no statistics, tuning or 3A, so this path has none of the allocations that
// OpenBayer makes.
bool OpenYuv(const Opening& opening) {
    ChData& data = opening.data;
    // The power cycle, which GoLive completes, would interrupt the frames of other channels, so it
    // is left out while there are any.
    if (opening.IsRealTime() && !HasOtherChannels(data)) {
        DrvIsp_PowerOff(Isp(), false);
    }
    CameraIsp_InitChannelFmt(opening.attr, data);
    CameraIsp_InitIspAttribute(opening.attr, data);
    if (!opening.UsesYuvPipe()) {
        DrvIsp_SetDebugFenceID(Isp(), kIspFenceFrameMode, data.IsFrameMode());
    }
    ISP_DEBUG("nFlagCus3A = 0x%x\n", data.custom.Get());
    CameraIsp_EnableChannel3A(data.id, 0);
    GoLive(opening);

    if (opening.ProgramsIspNow()) {
        DrvIsp_ApplyIspBypassMode(Isp());
        Camera3DNR_Enable(data.dnrLevel);
        DrvIsp_InOutModeConfig(Isp(), &data.inOut);
        CameraIsp_HdrPipeInit(CameraIsp_VifCh2IspPipe(data), data);
    }
    ISP_INFO("[%s] ISP bypass mode\n", kCaller);
    return true;
}

void CameraIsp_ReopenEvent(u32 channel) {
    IspmidReopenEvent(channel);
    CamOsPrintf("ISP ReopenEvent, Ch=%d\n", channel);
}

// Lets go of what depends on the old size, and brings the algorithms to the new mode.
void LeavePreviousFormat(const Opening& opening) {
    ChData& data = opening.data;
    if (opening.IsRealTime()) {
        DrvIsp_PowerOff(Isp(), false);
        // The engines stop before the buffers go. In the other order they could still write to
        // memory that has been given back.
        StopEngines();
        ClearCaptureSlots(data);
        CameraIsp_ReleaseMappedBuffer(data);
        CameraIsp_HdrPipeReleaseBuffer(data);
    }
    Camera3DNR_ReleaseBuffer(data);
    // Saves the 3A settings across the re-open. ConfigureIsp restores them on both of its paths.
    CameraIspAlgo_3A_ConfigBackup(data);
    CameraIsp_EnableChannel3A(data.id, 0);

    if (IspMid_IsSensorBindExist(data.sensorId)) {
        // Converts the exposure between HDR and linear. It needs the old mode from the channel and
        // the new one from the attributes, and without a sensor there is no exposure to carry
        // over.
        CameraIspAlgo_DoHdrLinearAeConversion(data, opening.attr.mode, opening.sensor.limits);
    }
    if (data.control.Has(kControl3A)) {
        CameraIsp_ReopenEvent(data.id);
    }
    if (data.control.Has(kControlAe) && data.ae.context) {
        AeInitParamConversion(data.ae.context.Get(), &data.ae.limits);
    }
    // The IQ context survives a re-open, since CreateProcessing is skipped, and so it is told to
    // run again for the new format.
    if (data.iq.context) {
        DrvAlgo_IF_IQ_ForceTrigIQ(data.iq.context.Get(), IQ_PA_ISO_CCT, ENU_BLKMAX);
    }
}

// Takes three consecutive start gains from the block. Revision 0 has them at gains[2] to gains[4]
// and revision 1 at gains[0] to gains[2]. An empty block, or a revision of 2 or more, gives unity
// (1024) for all three.
InitialGains GainsFrom(const CameraSensorEarlyInit& block) {
    constexpr u32 kFirstGainByRevision[] = {2, 0};
    if (block.size == 0 || block.revision >= std::size(kFirstGainByRevision)) {
        return {kUnityGain, kUnityGain, kUnityGain};
    }
    const u16* gains = &block.gains[kFirstGainByRevision[block.revision]];
    return {gains[0], gains[1], gains[2]};
}

bool StartAlgorithms(const Opening& opening) {
    ChData& data = opening.data;
    const u32 pad = IspMid_IsSensorBindExist(data.sensorId) ? data.Pad() : 0;
    // Without any tuning the channel still passes frames.
    if (CameraIspAlgo_LoadIQFile(pad, data.tuning) != kOk) {
        // With no control flags set, QueueFirstWork and a later re-open skip their AE steps, which
        // would otherwise rely on algorithms that never started. The neutral results stand in for
        // theirs, and true lets the open go on.
        data.control.Set(0);
        SetNeutralResults(data);
        ISP_ERROR("\nCameraIspAlgo_LoadIQFile FAIL !!!!!! Line: %d", __LINE__);
        return true;
    }
    const InitialGains gains = GainsFrom(opening.attr.earlyInit);
    if (CameraIspAlgo_3A_IQ_Init(data, opening.sensor.limits, gains) != kOk) {
        ISP_INFO("%s, line:%d CameraIspAlgo_3A_IQ_Init error!\n", kCaller, __LINE__);
        return false;
    }
    AnnounceAlgorithms(data, true);
    return true;
}

// Serves first openings and re-opens alike. The WDR table is kept once it exists, while the other
// two are requested each time because LeavePreviousFormat may have released them. A failure frees
// nothing here: Open answers it with CloseChannel, which copes with a half-opened channel.
bool AllocateBuffers(const Opening& opening) {
    const CameraOpenAttr& attr = opening.attr;
    ChData& data = opening.data;
    if (!data.wdrTable && CameraIspAlgo_WDR_AllocateBuffer(attr, data) != kOk) {
        ISP_INFO("%s, line:%d CameraIspAlgo_WDR_AllocateBuffer error!\n", kCaller, __LINE__);
        return false;
    }
    if (Camera3DNR_AllocateBuffer(data, attr.allocator) != kOk) {
        ISP_ERROR("[%s] line: %d Camera3DNR_AllocateBuffer Error!!!!!\n", kCaller, __LINE__);
        return false;
    }
    if (CameraIsp_HdrPipeAllocateBuffer(kPipe0, attr, data) != kOk) {
        ISP_ERROR("[%s] line: %d CameraIsp_HdrPipeAllocateBuffer Error!!!!!\n", kCaller, __LINE__);
        return false;
    }
    return true;
}

bool ConfigureIsp(const Opening& opening) {
    ChData& data = opening.data;
    // The same condition as for the power-on in GoLive. A frame-mode channel that joins others
    // must not reset the WDR block that they are using.
    if (opening.IsRealTime() || opening.ispWasIdle) {
        CameraIspAlgo_WDR_Init(data);
    }
    CameraIspAlgo_3A_ConfigCheck(data);
    // A frame-mode channel normally stops here with just its saved settings restored, because
    // writing the registers now would disturb the channel whose frame is in the ISP.
    if (!opening.ProgramsIspNow()) {
        CameraIspAlgo_3A_ConfigRestore(data);
        return true;
    }
    // A re-open keeps the channel's statistics buffers, while frames from memory may have bound one of theirs since.
    if (opening.reopen && opening.IsRealTime()) {
        RebindStatisticsBuffer(data);
    }
    CameraIspAlgo_3A_IQ_Config(data);
    CameraIspAlgo_3A_ConfigRestore(data);
    DrvIsp_InOutModeConfig(Isp(), &data.inOut);
    return CameraIsp_HdrPipeInit(kPipe0, data) == kOk;
}

// Temporal denoising blends each frame with the one before, and after an opening there is no valid
// one. It therefore stays off through the initialisation and is reset for a first frame before it
// is enabled at the new level.
void RestartDenoise(ChData& data) {
    Camera3DNR_Enable(kDnrOff);
    Camera3DNR_FirstFrameReset(kDnrOff);
    Camera3DNR_Init(data);
    Camera3DNR_FirstFrameReset(data.dnrLevel);
    Camera3DNR_Enable(data.dnrLevel);
}

// Frame 0 stands for "now", and frame 1 is the first of a frame-mode channel.
void QueueFirstWork(const Opening& opening) {
    ChData& data = opening.data;
    // Work for frame 0 is executed on the spot, so the hardware has valid settings before its
    // first frame.
    if (opening.ProgramsIspNow()) {
        ApplyCurrentImage(data, kFrameStartPart);
        ApplyCurrentImage(data, kFrameEndPart);
        DrvIsp_ClrCmdqIrq(Isp(), kIspCmdqMloadDone);
        CameraIsp_AddDGainWorkQueue(data, 0, 0);
        IspMidWorkExecute(data.work, 0, kIspWork, Replay::Yes);
    }
    // A custom AE sets the exposure itself, so the built-in one must not write its start values to
    // the sensor.
    if (data.control.Has(kControlAe) && !data.custom.Has(kCustomAe)) {
        CameraIsp_AddSensorShutterGainWorkQueue(data, 0, 0, 0);
        IspMidWorkExecute(data.work, 0, kSensorWork, Replay::Yes);
    }
    // This work is only added, not executed as for frame 0: it waits for the channel's first
    // frame. With kProgramAtOpen set, a frame-mode channel gets both.
    if (data.IsFrameMode()) {
        CameraIsp_AddIqShadowWorkQueue(data, 1, 0, kFrameStartPart);
        CameraIsp_AddIqShadowWorkQueue(data, 1, 0, kFrameEndPart);
        CameraIsp_AddDGainWorkQueue(data, 1, 0);
    }
    if (opening.IsRealTime() || opening.ispWasIdle) {
        RestartDenoise(data);
    }
}

// For first openings only. A re-open keeps the statistics buffers, the loads and the algorithm
// contexts, and that is how the algorithms' state survives it.
bool CreateProcessing(const Opening& opening) {
    const CameraOpenAttr& attr = opening.attr;
    if (CameraIsp_StatisticsAllocateBuffer(attr, opening.data) != kOk) {
        ISP_INFO("%s, line:%d CameraIsp_StatisticsAllocateBuffer error!\n", kCaller, __LINE__);
        return false;
    }
    if (CameraMload_Init(attr, opening.data) != kOk) {
        ISP_INFO("%s, line:%d CameraMload_Init error!\n", kCaller, __LINE__);
        return false;
    }
    return StartAlgorithms(opening);
}

bool OpenBayer(const Opening& opening) {
    ChData& data = opening.data;
    DrvIsp_SetDebugFenceID(Isp(), kIspFenceFrameMode, !opening.IsRealTime());
    // Must precede the two Init calls below, which overwrite the format that this step still has
    // to read.
    if (opening.reopen) {
        LeavePreviousFormat(opening);
    }
    CameraIsp_InitChannelFmt(opening.attr, data);
    CameraIsp_InitIspAttribute(opening.attr, data);
    // These flags are kept in the core by channel number and not in ChData, so they outlast a
    // close. On a re-open this also undoes the 0 that LeavePreviousFormat has set.
    CameraIsp_EnableChannel3A(data.id, gCore.customFlags[data.id].Get());
    const SensorExposureTiming& timing = data.plane.exposureTiming;
    ISP_DEBUG("ShutDelay= %d, GainDelay= %d\n", timing.shutterDelay, timing.gainDelay);
    ISP_DEBUG("nFlagCus3A = 0x%x\n", data.custom.Get());
    ISP_DEBUG("nCtrlFlag = 0x%x\n", data.control.Get());

    // The steps run from left to right and stop at the first failure: a first opening creates its
    // processing, allocates and configures, while a re-open starts at the allocation.
    if (!(opening.reopen || CreateProcessing(opening)) || !AllocateBuffers(opening) || !ConfigureIsp(opening)) {
        return false;
    }
    GoLive(opening);
    // Has to come before QueueFirstWork, which applies these images.
    PrepareFirstImages(data);
    QueueFirstWork(opening);
    return true;
}

bool Finish(const Opening& opening) {
    ChData& data = opening.data;
    const u32 pipe = CameraIsp_VifCh2IspPipe(data);
    if (opening.IsRealTime()) {
        CameraIsp_EnableIspRegShadow(data.mode, pipe, true);
    }
    // Lifts the mask that Begin has put on a real-time Bayer channel. It comes after the shadow is
    // back on, so frames enter with the registers already under its control.
    if (opening.ProgramsIspNow()) {
        CameraIsp_MaskIspInput(data.mode, pipe, false);
    }
    // These two kinds run without command buffers and are complete at this point.
    if (opening.UsesYuvPipe() || data.mode == kIspModeFrameBypass) {
        return true;
    }
    // A real-time channel first needs the command queue service, and its buffers aren't tried
    // without it. Frame mode goes straight to the buffers.
    return (!opening.IsRealTime() || CameraCmdqGetCmdqService() == kOk) &&
           CameraIspCmdqBuffer_Init(opening.attr, data) == kOk;
}

// Buffers and contexts differ between YUV and Bayer, and between real time and frame mode, so such a re-open starts
// afresh.
void CloseIfOfAnotherKind(ChData& data, const CameraOpenAttr& attr) {
    // Only these two properties count. Real-time Bayer at 10 bits may re-open at 12 bits or in HDR
    // and keep its state. Frame-mode Bayer to YUV empties the channel with the ISP still powered,
    // and a change between frame mode and real time closes it completely, which frees the ChData.
    const bool frameMode = IspMid_IsFrameMode(attr.mode);
    if (data.IsFrameMode() == frameMode && (data.inOut.yuvInput != 0) == IsYuvFormat(attr.pixelFormat)) {
        return;
    }
    if (data.IsFrameMode() && frameMode) {
        _VemoCameraInsideClose(data);
    } else {
        CloseChannel(data);
    }
}

ChData* CreateChannel(const CameraOpenAttr& attr) {
    // Ownership passes to gCore.channels, and CloseChannel frees the data later. The channel
    // number indexes that table unchecked, so it must have been validated before.
    ChData* data = New<ChData>(attr.channel, attr.sensorId).Leak();
    if (data == nullptr) {
        ISP_INFO(VEMO_ERR "VemoCameraOpen allocate ISP channel data failed\n");
        return nullptr;
    }
    ISP_DEBUG("ChData Size = %d", static_cast<u32>(sizeof *data));
    return gCore.channels[attr.channel] = data;
}

// Runs the stages Begin, OpenYuv or OpenBayer, and Finish, each only if the one before succeeded.
// A failure closes the channel, even on a re-open, so a channel that was running before is then
// gone.
bool Open(const CameraOpenAttr& attr, const SensorFacts& sensor) {
    if (ChData* previous = FindChannel(attr.channel)) {
        CloseIfOfAnotherKind(*previous, attr);
    }
    // Looked up again because CloseIfOfAnotherKind may have freed the channel. The earlier pointer
    // must not be used past this line.
    ChData* data = FindChannel(attr.channel);
    // Has to be worked out before CreateChannel, after which the pointer is no longer null. A
    // channel that was closed just above counts as absent, so its opening can find the ISP idle.
    const bool ispWasIdle = data == nullptr && CameraIsp_ChDataOpenedCounter() == 0;
    if (data == nullptr && (data = CreateChannel(attr)) == nullptr) {
        return false;
    }

    const Opening opening{attr, sensor, *data, data->open, ispWasIdle};
    // A frame-mode channel that opens beside others leaves the command queue interface in place,
    // because they may be using it.
    if (ispWasIdle || opening.IsRealTime()) {
        CameraChangeVemoCmdqIF(nullptr, false);
    }
    if (Begin(opening) && (IsYuvFormat(attr.pixelFormat) ? OpenYuv(opening) : OpenBayer(opening)) && Finish(opening)) {
        return true;
    }
    CloseChannel(*data);
    return false;
}

}  // namespace

s32 VemoCameraOpenLocked(CameraOpenAttr attr) {
    // A start-up that ran out of memory leaves the ring or the sensor's work queue missing. That queue applies the
    // sensor's exposure for frame-mode channels alone, so only they need it.
    if (!DrvIsp_IsOpen(Isp()) || gCore.frameRing == nullptr || CameraIsp_CheckOpenAttrParamValid(attr) != kOk ||
        (NeedsSensorWork(attr) && !IspMidThreadWqWorks(gCore.sensorQueue))) {
        return kFailed;
    }
    // A channel stays with its sensor until it is closed. A re-open may change the mode or format,
    // but not the sensor.
    if (const ChData* data = FindChannel(attr.channel); data != nullptr && data->sensorId != attr.sensorId) {
        ISP_INFO(VEMO_ERR "incompatible ID ch:%u snr:%u neq snr:%u\n", attr.channel, attr.sensorId, data->sensorId);
        return kFailed;
    }
    SensorFacts sensor{};
    if (!QuerySensor(attr, sensor)) {
        return kFailed;
    }

    // Changes the local copy, since the attributes are passed by value, and comes before the print
    // so that the log shows the value in force.
    if (g_nIspSkipFuncFlag.Has(kForceAckTie)) {
        attr.ackTie = true;
    }
    if (!IspMid_IsFrameMode(attr.mode)) {
        WarnUnlessVifMasked(attr.hdrType, kCaller);
    }
    PrintAttributes(attr, CameraIsp_ChDataOpenedCounter());
    return Open(attr, sensor) ? kOk : kFailed;
}

}  // namespace vemo::ispmid
