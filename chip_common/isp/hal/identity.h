// What the chip and its board are, and what follows from that.
#pragma once

#include <vemo/types.h>

namespace vemo::isp {

u32 HalIsp_ReadDramId();
u32 HalIsp_ReadResolutionId();

// Memory-bus requests that suit the DRAM. The two with outputs answer the DRAM id.
u32 HalIsp_ROT_GetMiuReqNum();
u32 ISP_MotionRdmaGetMiuReqNum();
u32 HalIsp_RDMA_GetMiuReqParam(u32 width, u32 height, u8& threshold, u8& burst);
u32 HalIsp_WDMA_GetMiuReqParam(u8& threshold, u8& burst);

bool HalIsp_CheckHdrCapability();
bool HalIsp_CheckRotationCapability(u32 rotation);
bool HalIsp_CheckLineBufferCapability(u32 width, u32& limit);
bool HalIsp_IsHwPost3DNR();

}  // namespace vemo::isp
