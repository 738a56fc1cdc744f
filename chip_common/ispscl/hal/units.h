// The registers of the ISP scaler's units. The CPU writes all of them itself. A function with a result returns 0, or
// -1 for an id that is not one of its kind of unit.
#pragma once

#include <vemo/ispscl.h>

namespace vemo::ispscl {

/// The register groups, which lie among the ISP's.
struct IspSclHalHandle;
using Hal = const IspSclHalHandle&;

const IspSclHalHandle* HalIspScl_Init();

/// Switches every unit off.
void HalIspScl_InitReg(Hal hal);

// The YUV-to-Bayer converters, ids 0-7. Switching one on or off also resets it.
int HalIspScl_Yuv2BayerEnable(Hal hal, u32 id, bool on);
int HalIspScl_Yuv2BayerSetYuvSwap(Hal hal, u32 id, bool swapYc, bool swapUv);
/// Also -1 for an order above 3.
int HalIspScl_Yuv2BayerSetBayerFmt(Hal hal, u32 id, u32 order);
int HalIspScl_Yuv2BayerSetWidth(Hal hal, u32 id, u32 width);
/// `mode` is 1 for a converter that feeds a write DMA.
int HalIspScl_Yuv2BayerSetPipeGuardCycle(Hal hal, u32 id, u32 mode);
int HalIspScl_Yuv2Bayer_DownSampleSwapYC(Hal hal, u32 id, bool on);
int HalIspScl_Yuv2BayerDownSampleEnable(Hal hal, u32 id, bool on);
/// 0 or 1, from the hardware.
int HalIspScl_Yuv2BayerDownSampleStatus(Hal hal, u32 id);

// The scaler paths, ids 8-15.
int HalIspScl_IspSclEnable(Hal hal, u32 id, bool on);
int HalIspScl_IspSclSetYuvSwap(Hal hal, u32 id, bool swapYc);
/// Also -1 for an order above 3.
int HalIspScl_IspSclSetBayerFmt(Hal hal, u32 id, u32 order);
/// Also -1 for an empty crop. Sizes beyond the hardware's limits are only warned of.
int HalIspScl_IspSclSetInOutSize(Hal hal, u32 id, const IspSclDrvCfg& cfg);
int HalIspScl_IspSclSetCSC(Hal hal, u32 id);

// The YUV real-time pipe.
void HalIspScl_YuvPipe_InputImageResolution(Hal hal, u32 width, u32 height);
void HalIspScl_YuvPipe_SetIspOutputLineCountInt(Hal hal, u32 line);
void HalIspScl_YuvPipe_ICPASync(Hal hal, bool on);
void HalIspScl_YuvPipe_Isp2SclEnable(Hal hal, bool on);
void HalIspScl_YuvPipe_InterfaceClkEnable(Hal hal, bool on);
void HalIspScl_YuvPipe_IrqResetSwIf(Hal hal, bool inReset);

}  // namespace vemo::ispscl
