/*
 * Forwards the bridge's YUV2B scaler calls to the DrvIspScl driver, passing a null first argument
 * each time and handing the driver's result straight back. Nothing is checked or stored on the
 * way; apart from the call itself, some methods log their arguments or the result.
 */
#include "vif/hal/bridge.h"

#include "vif/hal/log.h"

namespace vemo::vif {

// The driver is given the address of the caller's own object, not of a copy made here.
int HalVifIspscl_YUV2B_Config(u32 ring, const IspSclDrvCfg& cfg) {
    VIF_DEBUG("[%s] %d tIspSclDrvCfg.eBayerId  %d\n", __func__, __LINE__, cfg.eBayerId);
    VIF_DEBUG("[%s] %d nInHeight %d, nInWidth %d\n", __func__, __LINE__, cfg.nInHeight, cfg.nInWidth);
    VIF_DEBUG("[%s] %d height %d, width %d x %d, y %d\n", __func__, __LINE__, cfg.cropHeight, cfg.cropWidth, cfg.cropX,
              cfg.cropY);
    VIF_DEBUG("[%s] %d nOutHeight %d, nOutWidth %d\n", __func__, __LINE__, cfg.nOutHeight, cfg.nOutWidth);
    return DrvIspScl_Yuv2B_Config(nullptr, ring, &cfg);
}

int HalVifIspscl_YUV2B_Enable(u32 ring, bool on) {
    return DrvIspScl_Yuv2B_Enable(nullptr, ring, on);
}

int HalVifIspscl_Yuv2B_H_DN(u32 pipe, bool on, bool swapYc) {
    VIF_DEBUG("[%s] pipe %d, bEn %d bYc_swap %d\n", __func__, pipe, on, swapYc);
    return DrvIspScl_Yuv2B_H_DN(nullptr, pipe, on, swapYc);
}

int HalVifIspscl_Yuv2B_H_DN_Status(u32 pipe) {
    // Read once into a local, so that the logged value and the returned one come from the same
    // reading.
    const int status = DrvIspScl_Yuv2B_H_DN_Status(nullptr, pipe);
    VIF_DEBUG("[%s] pipe %d  %d\n", __func__, pipe, status);
    return status;
}

int HalVifIspscl_YUV2B_SetRunningMode(u32 pipe, bool frameMode) {
    return DrvIspScl_Yuv2B_SetRunningMode(nullptr, pipe, frameMode);
}

int HalVifIspscl_YUV_RealTimePipe_Settle(u32 width, u32 height, bool on) {
    return DrvIspScl_YuvPipe_Settle(nullptr, width, height, on);
}

}  // namespace vemo::vif
