// What enters the pipes: format, size, routing and masks.
#include <vemo/isp.h>

#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/pipeline.h"

using namespace vemo::isp;

namespace {

constexpr bool _DrvIsp_IsFrameMode(u32 mode) {
    return mode == kIspModeFrame || mode == kIspModeFrameHdr || mode == kIspModeFrameBypass;
}

constexpr bool SwapsAxes(u32 rotation) {
    return rotation == kIspRotate90 || rotation == kIspRotate270 || rotation == kIspRotateTranspose ||
           rotation == kIspRotateAntiTranspose;
}

void ConfigurePipe(IspHalHandle& hal, u32 pipe, const IspInOutConfig& config, u32 outputLines) {
    ISP_SenBayerFmt(hal, pipe, config.bayerOrder);
    ISP_SenDataType(hal, pipe, config.yuvInput ? kIspDataYuv : kIspDataBayer);
    ISP_InputImageResolution(hal, pipe, config.inputWidth - 1, config.inputHeight - 1);
    ISP_SetISPCrop(hal, pipe, config.crop);
    ISP_SetIspOutputLineCountInt(hal, pipe, outputLines);
    if (config.yuvInput) {
        ISP_SenYCOrder(hal, pipe, config.ycOrder);
    }
}

}  // namespace

s32 DrvIsp_InOutModeConfig(IspDrvHandle* handle, const IspInOutConfig* config) {
    if (!DrvIsp_IsOpen(handle) || config == nullptr) {
        return -1;
    }
    IspHalHandle& hal = *handle->hal;
    const IspRect& crop = config->crop;
    const u32 pipe = config->yuvInput && !_DrvIsp_IsFrameMode(config->mode) ? DrvIsp_GetYuvPipeId() : kPipe0;

    ConfigurePipe(hal, pipe, *config, SwapsAxes(config->rotation) && config->post3dnr ? crop.width : crop.height);
    ISP_SetLineCountInt0(hal, crop.height);
    ISP_SetBayerScaler(hal, pipe, IspRect{});
    ISP_ICPASync(hal, pipe, config->asyncAck != 0);

    ISP_EnableISP_HDR(hal, config->hdrPipe != 0);
    if (config->hdrPipe) {
        ConfigurePipe(hal, kPipe1, *config, crop.height);
        ISP_SetHDRBufLineCountY(hal, crop.height);
        ISP_SetHDRCoreLineCountY(hal, crop.height);
    }
    return 0;
}

s32 DrvIsp_ConfigAckTie1(IspDrvHandle* handle, u32 enable) {
    ISP_ICPASync(*handle->hal, kPipe0, enable != 0);
    return 0;
}

s32 DrvIsp_ConfigIspPipeSrcMux(IspDrvHandle* handle, u32 entry, s32 source, u32 mode) {
    ISP_ConfigIspPipeSrcMux(*handle->hal, entry, source, mode);
    return 0;
}

s32 DrvIsp_HDREnable(IspDrvHandle* handle, u32 enable) {
    ISP_EnableISP_HDR(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIspEnableHwRegShadow(IspDrvHandle* handle, u32, u32 enable) {
    ISP_EnableDblBuf(*handle->hal, kPipe0, enable != 0);
    return 0;
}

s32 DrvIsp_SetIspInputMask(IspDrvHandle* handle, u32 pipe, u32 masked, u32 shadowed) {
    HalIspInputMask_RegShadow(*handle->hal, pipe, shadowed != 0);
    return static_cast<s32>(HalIspInputMask(*handle->hal, pipe, masked != 0));
}

s32 DrvIsp_GetIspInputMask(IspDrvHandle* handle, u32 pipe) {
    return static_cast<s32>(HalIspGetInputMask(*handle->hal, pipe));
}

s32 DrvIsp_Vif_InputMask(IspDrvHandle*, u32 channel, u32 value) {
    return HalIspVif_SensorMask(channel, static_cast<u8>(value));
}

u32 DrvIsp_Vif_GetInputMask(IspDrvHandle*) {
    return HalIspVif_GetSensorMask();
}

u32 DrvIsp_Vif_GetHdrChOffset() {
    return HalIspVif_GetHdrChOffset();
}

u32 DrvIsp_GetYuvPipeId() {
    return ISP_GetYuvPipeId();
}
