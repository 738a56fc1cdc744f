// Counters and internal signals that can be read for debugging. All selections are written by the CPU.
#pragma once

#include "base/page_writer.h"
#include "isp/hal/handle.h"

namespace vemo::isp {

// Any of the 24-bit signals behind the debug multiplexer.
u32 ISP_GetDbgOut(u32 group, u32 item);
u32 ISP_GetDbgOutLineCnt();
u32 ISP_GetDbgOutPixelCnt();
u32 ISP_GetDbgInputPixelCnt();
u32 ISP_GetDbgSclAck();
u32 ISP_GetDbgRotBaseAddr();
u32 ISP_GetDbgMiscDone();

u32 ISP_GetDbgInputLineCnt();
u32 ISP_GetSenLineCnt();
u32 ISP_GetDbg3DNRRingIndex();
// The highest level that an input FIFO has reached.
u32 ISP_GetFifoMaxValid(u32 fifo);

void HalIsp_ShowInfo(PageWriter& page);
void ISP_HAL_Dump_Reg(u32 bankNumber);

}  // namespace vemo::isp
