// The VIF's way to the ISP scaler, whose units sit between a pipe and its ports. Results are the ISP scaler's.
#pragma once

#include <vemo/ispscl.h>

namespace vemo::vif {

int HalVifIspscl_YUV2B_Config(u32 ring, const IspSclDrvCfg& cfg);
int HalVifIspscl_YUV2B_Enable(u32 ring, bool on);
int HalVifIspscl_Yuv2B_H_DN(u32 pipe, bool on, bool swapYc);
int HalVifIspscl_Yuv2B_H_DN_Status(u32 pipe);
int HalVifIspscl_YUV2B_SetRunningMode(u32 pipe, bool frameMode);
int HalVifIspscl_YUV_RealTimePipe_Settle(u32 width, u32 height, bool on);

}  // namespace vemo::vif
