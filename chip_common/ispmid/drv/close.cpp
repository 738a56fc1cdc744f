// Takes a channel down: first whatever could still use its memory, then the memory.
#include <memory>

#include "base/time.h"
#include "ispmid/drv/algorithms.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/channel_buffers.h"
#include "ispmid/drv/command_buffers.h"
#include "ispmid/drv/custom_3a.h"
#include "ispmid/drv/denoise.h"
#include "ispmid/drv/events.h"
#include "ispmid/drv/frame_events.h"
#include "ispmid/drv/hdr_pipe.h"
#include "ispmid/drv/index_mode.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/lifecycle.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/statistics_setup.h"
#include "ispmid/drv/tuning_file.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kFrameWaitMs = 200;

void CameraIsp_TriggerAlgoEvent(u32 channel, AlgoType type, bool enable) {
    IspmidAlgoEvent(channel, type, enable);
    CamOsPrintf("ISP AlgoEvent, Ch=%d, Type=%d, En=%d\n", channel, type, enable);
}

// From here on no event and no request finds the channel.
void Retire(ChData& data) {
    AwaitQueuedFrames(data);
    AnnounceAlgorithms(data, false);
    CameraIsp_EnableChannel3A(data.id, 0);
    ClearCaptureSlots(data);
    data.open = false;
}

// The frames of the remaining channels are handled through the current one.
void HandOverCurrentChannel(const ChData& data) {
    for (const ChData* other : gCore.channels) {
        if (gCore.currentChannel == data.id && other != nullptr && other->open) {
            gCore.currentChannel = other->id;
        }
    }
}

void ReleaseCommands(ChData& data, bool last) {
    if (!data.IsFrameMode() && CameraIsp_VifCh2IspPipe(data) == kPipe0) {
        MaskBayerPipes(false);
    }
    if (last) {
        CameraIspCmdqBuffer_IndexMode_ReleaseService(false);
        CameraIspCmdqBuffer_CleanCmdq();
        CameraIspCmdqBuffer_DeInit(data);
    } else {
        CameraIspCmdqBuffer_IndexMode_DeInit(data);
    }
    if (!data.IsFrameMode()) {
        CameraCmdqReleaseCmdqService();
    }
}

void StopHardware(const ChData& data, bool last) {
    const u32 pipe = CameraIsp_VifCh2IspPipe(data);
    // These DMAs run with every frame, so they would also run with those of a channel that stays or comes later.
    const bool streamsThroughBayerPipes = !data.IsFrameMode() && pipe == kPipe0;
    if (streamsThroughBayerPipes) {
        DrvIsp_RawStorePipeDisable(Isp(), kPipe0);
    }
    if (last || streamsThroughBayerPipes) {
        CameraIsp_HdrPipeDeInit(pipe, data);
    }

    if (last) {
        CameraIsp_EnableIspRegShadow(data.mode, pipe, false);
        StopEngines();
        DrvIsp_PowerOff(Isp(), data.IsFrameMode());
    } else if (pipe == DrvIsp_GetYuvPipeId()) {
        DrvIsp_PowerOffYuvPipe(Isp());
    } else if (!IspMid_IsYUV(data)) {
        CameraIsp_EnableIspRegShadow(data.mode, pipe, false);
    }
}

void ReleaseMemory(ChData& data) {
    CameraIsp_WorkQueueDeInit(data);
    CameraIsp_ReleaseMappedBuffer(data);
    CameraIsp_HdrPipeReleaseBuffer(data);
    Camera3DNR_ReleaseBuffer(data);
    CameraIspAlgo_3A_IQ_DeInit(data);
    CameraIspAlgo_UnloadIQFile(data.tuning);
    CameraMload_DeInit(data);
    CameraIsp_StatisticsReleaseBuffer(data);
}

void PrintBegin(const char* caller, u32 channel) {
    ISP_INFO("\n===== %s begin, ch = %d, VifMask: 0x%x ===== \n", caller, channel, DrvIsp_Vif_GetInputMask(Isp()));
}

}  // namespace

void AwaitQueuedFrames(ChData& data) {
    if (const std::optional<u16> fence = std::exchange(data.counters.lastQueuedFence, std::nullopt);
        fence && static_cast<u16>(data.counters.lastDoneFence) != *fence) {
        const auto passed = [&] {
            return static_cast<s16>(DrvIsp_GetRdmaFenceID(Isp(), kFrameFenceTag) - *fence) >= 0;
        };
        Retry(kFrameWaitMs, passed, [] { CamOsMsSleep(1); });
    }
}

void StopEngines() {
    Camera3DNR_DeInit();
    CameraIspAlgo_3A_StatisticDeInit();
    CameraIspAlgo_WDR_DeInit();
    DrvIsp_ExtWdmaActDisable(Isp(), kIspExtWdmaYuv, false);
}

void AnnounceAlgorithms(const ChData& data, bool running) {
    constexpr std::pair<ControlFlag, AlgoType> kAlgorithms[] = {
        {kControlAe, kAlgoAe}, {kControlAwb, kAlgoAwb}, {kControlAf, kAlgoAf}};
    for (const auto& [flag, type] : kAlgorithms) {
        if (data.iq.context && data.control.Has(flag)) {
            CameraIsp_TriggerAlgoEvent(data.id, type, running);
        }
    }
}

void WarnUnlessVifMasked(CameraHdrType hdrType, const char* caller) {
    const u32 needed = IspMid_IsHdrType(hdrType) ? 0b11 : 0b01;
    if ((DrvIsp_Vif_GetInputMask(Isp()) & needed) != needed) {
        ISP_INFO("\n ------[%s] Warning : VifMask config may NOT correct !!!!!! ------\n", caller);
    }
}

void MaskBayerPipes(bool masked) {
    const u8 first = CameraIsp_MaskIspInput(kIspModeRealTime, kPipe0, masked);
    const u8 second = CameraIsp_MaskIspInput(kIspModeRealTime, kPipe1, masked);
    CamOsPrintf("[P0=%d, P1=%d]\n", first, second);
}

void ReleaseCommandQueues() {
    CameraIspCmdqBuffer_IndexMode_ReleaseService(true);
    CameraCmdqReleaseCmdqService();
}

void CloseChannel(ChData& data) {
    Retire(data);
    HandOverCurrentChannel(data);
    const bool last = CameraIsp_ChDataOpenedCounter() == 0;
    if (last || !data.IsFrameMode()) {
        CameraChangeVemoCmdqIF(nullptr, false);
    }
    MarkChannelInFence(data.id, false);
    if (last) {
        CameraIsp_UnRegisterCallbackAPI();
    }

    ReleaseCommands(data, last);
    StopHardware(data, last);
    CameraIsp_WorkQueueFlush(data, !last);
    ReleaseMemory(data);
    Delete(std::exchange(gCore.channels[data.id], nullptr));
}

void MarkChannelInFence(u32 channel, bool open) {
    Flags channels(DrvIsp_GetDebugFenceID(Isp(), kIspFenceOpenChannels));
    channels.Switch(1u << channel, open);
    DrvIsp_SetDebugFenceID(Isp(), kIspFenceOpenChannels, static_cast<u16>(channels.Get()));
}

void _VemoCameraInsideClose(ChData& data) {
    PrintBegin(__func__, data.id);
    Retire(data);
    const u32 remaining = CameraIsp_ChDataOpenedCounter();
    ISP_INFO("===== OpenedCounter=%d ===== \n", remaining);
    CameraIspCmdqBuffer_IndexMode_DeInit(data);
    if (remaining == 0) {
        CameraIsp_HdrPipeDeInit(kPipe0, data);
        StopEngines();
    }
    ReleaseMemory(data);

    const u32 channel = data.id;
    const s32 sensorId = data.sensorId;
    std::destroy_at(&data);
    std::construct_at(&data, channel, sensorId);
    ISP_INFO("===== %s, %d end. ===== \n", __func__, __LINE__);
}

void VemoCameraCloseLocked(u32 channel) {
    constexpr const char* kCaller = "VemoCameraClose";
    PrintBegin(kCaller, channel);
    ChData* data = FindChannel(channel);
    if (data == nullptr) {
        ISP_ERROR("%s channel %u already closed\n", kCaller, channel);
        return;
    }
    if (!data->IsFrameMode()) {
        WarnUnlessVifMasked(data->inOut.hdrType, kCaller);
    }
    CloseChannel(*data);
    ISP_INFO("===== %s, %d end. ===== \n", kCaller, __LINE__);
}

}  // namespace vemo::ispmid
