// The exported camera core. Each entry takes the core mutex, but for those of the interrupt.
#include <vemo/camera.h>

#include "ispmid/drv/frame_meta.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/lifecycle.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/windows.h"

using namespace vemo;
using namespace vemo::ispmid;

namespace {

s32 CameraIsp_Resume() {
    return DrvIsp_Resume();
}

s32 CameraIsp_Suspend() {
    return DrvIsp_Suspend();
}

}  // namespace

s32 CameraInit() {
    const CoreLock lock;
    return CameraIsp_Resume();
}

s32 CameraDeInit() {
    // Held across both calls, so that no other entry that takes the mutex can run between
    // releasing the queues and suspending the ISP.
    const CoreLock lock;
    ReleaseCommandQueues();
    return CameraIsp_Suspend();
}

s32 VemoCameraOpen(const CameraOpenAttr* attr) {
    const CoreLock lock;
    return attr != nullptr ? VemoCameraOpenLocked(*attr) : kFailed;
}

void VemoCameraClose(u32 channel) {
    const CoreLock lock;
    VemoCameraCloseLocked(channel);
}

s32 CameraOpen(ChannelMode mode) {
    // Format and Bayer order are left unspecified; the fields not named here take their defaults.
    // VemoCameraOpen takes the mutex, so it is not taken here.
    const CameraOpenAttr attr{.pixelFormat = kCameraNone, .bayerId = kCameraNone, .mode = mode};
    return VemoCameraOpen(&attr);
}

// Closes channel 0, the counterpart of CameraOpen, whose caller cannot choose a channel.
void CameraClose() {
    VemoCameraClose(0);
}

s32 CameraRawFetch(u32 channel, u32 pipe, const CameraRawFetchCfg* request) {
    const CoreLock lock;
    return request != nullptr ? CameraRawFetchLocked(channel, pipe, *request) : kFailed;
}

s32 CameraRawFetchTrigger(u32 channel, u32 pipe) {
    const CoreLock lock;
    return CameraRawFetchTriggerLocked(channel, pipe);
}

s32 CameraRawStore(u32 channel, u32 node, CameraRawStoreCfg* request) {
    const CoreLock lock;
    return request != nullptr ? CameraRawStoreLocked(channel, node, *request) : kFailed;
}

s32 CameraIspConfigAckTie1(u32 channel, u8 enable) {
    // The number is checked before the mutex is taken. The channel itself is looked up under the
    // mutex, since until then another thread could close it.
    if (!IsChannelNumber(channel, __func__)) {
        return kFailed;
    }
    const CoreLock lock;
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        ISP_ERROR("[%s] pChData: %p\n", __func__, static_cast<void*>(data));
        return kFailed;
    }
    // Kept in the channel in either mode. A real-time channel also sets it in the ISP at once,
    // while a frame-mode channel has only the stored value changed here.
    data->inOut.asyncAck = enable;
    return data->IsFrameMode() ? kOk : DrvIsp_ConfigAckTie1(Isp(), enable);
}

s32 CameraIsp_SetNextFramePTS(const CameraFramePts* pts) {
    const CoreLock lock;
    return SetNextFramePts(pts);
}

s32 CameraIspAssignMetadataBuffer(u32 channel, VemoVpeIspMetaBuffer* buffer) {
    if (!IsChannelNumber(channel, __func__)) {
        return kFailed;
    }
    const CoreLock lock;
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr || buffer == nullptr) {
        ISP_ERROR("[%s] pChData: %p, pstMetaBuffer: %p\n", __func__, static_cast<void*>(data),
                  static_cast<void*>(buffer));
        return kFailed;
    }
    buffer->version = 0;
    buffer->roiMode = data->inOut.af.windows.roiMode;
    buffer->roiCount = data->inOut.af.windows.roiCount;
    buffer->windowCount = kIspAfWindows;
    for (u32 index = 0; index < kIspAfWindows; ++index) {
        CameraGetAFWindow(channel, &buffer->windows[index], index);
    }
    // A frame-mode channel has no AF area before its first finished frame. The caller's statistics
    // then stay as they were, and the call still succeeds, so success alone does not prove that
    // there are new statistics.
    if (const void* statistics = data->statistics.areas.af) {
        // The destination sets the length, so the AF area must be at least as large as the
        // buffer's statistics member.
        std::memcpy(buffer->statistics, statistics, sizeof buffer->statistics);
    }
    return kOk;
}

// `number` is written without a check and must not be null.
s32 CameraIsp_GetIrqNum(u32* number) {
    *number = DrvIsp_GetIrqNum();
    return kOk;
}

s32 CameraIspEnableIrq(u32 checkId, u32 enable) {
    return DrvIsp_EnableIrq(Isp(), checkId, enable);
}

s32 CameraIspCheckIrq(u32 checkId, u32* state) {
    return DrvIsp_CheckIrq(Isp(), checkId, state);
}
