#include "ispmid/drv/input.h"

#include "ispmid/drv/handler.h"
#include "vif/input.h"
#include "vif/routing.h"

namespace vemo::ispmid {

bool CameraIsp_IsSensorExist(u32 pad) {
    return DrvSensorExist(pad) == 0;
}

bool IspMid_IsSensorBindExist(s32 sensorId) {
    return sensorId >= 0 && sensorId < kSensorPadCount && CameraIsp_IsSensorExist(static_cast<u32>(sensorId));
}

s32 CameraIsp_GetVifChBySensorId(s32 sensorId) {
    if (g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        return 0;
    }
    u8 group = 0;
    u8 device = 0;
    u8 channel = 0;
    const bool routed = IspMid_IsSensorBindExist(sensorId) &&
                        vif::DrvVif_SNRPad2GroupID(static_cast<u32>(sensorId), &group, nullptr) == 0 &&
                        vif::DrvVif_Group2DevID(group, &device) == 0 && vif::DrvVif_Dev2ChnID(device, &channel) == 0;
    return routed ? s32{channel} : kCameraNone;
}

u32 CameraIsp_GetVifHdrChOffset() {
    return DrvIsp_Vif_GetHdrChOffset();
}

SensorChannels SensorChannelsOf(s32 vifChannel, bool hdr) {
    const auto first = static_cast<u32>(vifChannel);
    const bool paired = hdr && vifChannel != kCameraNone;
    return {.longExposure = paired ? first + CameraIsp_GetVifHdrChOffset() : first, .shortExposure = first};
}

bool QueryExposureLimits(u32 vifChannel, ExposureLimits& limits) {
    return DrvSensorGetShutterInfo(vifChannel, &limits.shutter) == 0 &&
           DrvSensorGetAEMinMaxGain(vifChannel, &limits.minGain, &limits.maxGain) == 0;
}

s32 CameraIsp_GetMappingVifCh(const ChData& data) {
    if (data.vifWdmaId != kCameraNone) {
        return data.vifWdmaId;
    }
    // A pipe's main ring has the pipe's number.
    const s32 vifChannel = CameraIsp_GetVifChBySensorId(data.sensorId);
    u32 pipe = 0;
    const bool routed = vifChannel >= 0 && vif::DrvVif_GetPipeByPhyChn(static_cast<u32>(vifChannel), &pipe) == 0;
    return routed ? static_cast<s32>(pipe) : kCameraNone;
}

u64 SensorFrameCountOf(const ChData& data) {
    return vif::DrvVif_GetSensorFrmCnt64(CameraIsp_GetMappingVifCh(data));
}

u32 CameraIsp_GetChannelPipe(const ChData& data) {
    return data.IsFrameMode() ? kPipe0 : DrvIsp_GetYuvPipeId();
}

u32 CameraIsp_VifCh2IspPipe(const ChData& data) {
    return IspMid_IsYUV(data) ? CameraIsp_GetChannelPipe(data) : kPipe0;
}

u8 CameraIsp_MaskVifInput(ChannelMode mode, u32 vifChannel, bool masked) {
    if (IspMid_IsFrameMode(mode)) {
        return 0;
    }
    const s32 state = DrvIsp_Vif_InputMask(Isp(), vifChannel, masked);
    if (mode == kIspModeRealTimeHdr) {
        DrvIsp_Vif_InputMask(Isp(), vifChannel + 1, masked);
    }
    return static_cast<u8>(state);
}

u8 CameraIsp_MaskIspInput(ChannelMode mode, u32 pipe, bool masked) {
    constexpr u32 kShadowed = 1;
    const s32 state = DrvIsp_SetIspInputMask(Isp(), pipe, masked, kShadowed);
    if (mode == kIspModeRealTimeHdr) {
        DrvIsp_SetIspInputMask(Isp(), pipe + 1, masked, kShadowed);
    }
    return static_cast<u8>(state);
}

s32 CameraIsp_EnableIspRegShadow(ChannelMode mode, u32 pipe, bool enable) {
    if (!DrvIsp_IsOpen(Isp())) {
        return kFailed;
    }
    DrvIspEnableHwRegShadow(Isp(), pipe, enable);
    if (IspMid_IsEnableHdrPipe(mode)) {
        DrvIspEnableHwRegShadow(Isp(), pipe + 1, enable);
    }
    return kOk;
}

}  // namespace vemo::ispmid
