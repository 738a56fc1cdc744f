#include "sensorif/drv/skip_frames.h"

#include <platform/thread.h>

#include <array>

#include "base/atomic.h"
#include "base/math.h"
#include "base/time.h"
#include "sensorif/drv/operations.h"
#include "vif/input.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

struct SensorSkipInfo {
    Atomic<bool> busy;  // whoever sets it owns the rest
    u8 device = 0;
    bool hdrPair = false;
    CamOsTimer timer{};
};

constinit std::array<SensorSkipInfo, kSensorPadCount> gDrvSensorInfo;

void MaskInput(const SensorSkipInfo& skip, bool masked) {
    if (skip.hdrPair) {
        vif::DrvVif_InputMaskFrameSync(skip.device, masked, vif::kMaskForFrameSkip);
        vif::DrvVif_InputMaskFrameSync(skip.device + 1, masked, vif::kMaskForFrameSkip);
        vif::DrvVif_TriggerMaskChange(skip.device);
    } else {
        vif::DrvVif_InputMask(skip.device, masked, vif::kMaskForFrameSkip);
    }
}

void _SkipTimerCb(void* record) {
    SensorSkipInfo& skip = *static_cast<SensorSkipInfo*>(record);
    MaskInput(skip, false);
    skip.busy.Store(false);
}

}  // namespace

int DrvSensorSetSkipFrame(u32 pad, u32 fps, u32 frames) {
    u8 group = kVifNone;
    u8 firstPlane = kVifNone;
    if (pad >= kSensorPadCount || fps == 0 || vif::DrvVif_SNRPad2GroupID(pad, &group, &firstPlane) != 0) {
        return -1;
    }
    SensorSkipInfo& skip = gDrvSensorInfo[pad];
    if (skip.busy.Exchange(true)) {
        return SNR_FAIL("SNRPAD%d still skip frame\n", pad);
    }
    vif::DrvVif_Group2DevID(group, &skip.device);
    skip.hdrPair = firstPlane == kPlaneOfFirstDevice;
    MaskInput(skip, true);

    const u32 frameMs = kMsPerSecond / (ToFpsX1000(fps) / kFpsScale);
    CamOsTimerAdd(&skip.timer, Saturate<u32>(u64{frameMs} * frames), _SkipTimerCb, &skip);
    return 0;
}

void CancelSkip(u32 pad) {
    SensorSkipInfo& skip = gDrvSensorInfo[pad];
    if (CamOsTimerDelete(&skip.timer) != CAM_OS_OK) {
        SNR_WARN("Timer Delete fail!\n");
    }
    if (skip.busy.Load()) {
        _SkipTimerCb(&skip);
    }
}

}  // namespace vemo::sensorif
