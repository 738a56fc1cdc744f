// Fixed register sequences for bringing a board up. The CPU writes them past every queue and lock.
#pragma once

#include <vemo/cmdq.h>

namespace vemo::ispmid {

// Connects the ISP's output to the scaler.
void CameraConfig_ISP_to_SC_interface();

// Starts or stops the VIF's pattern generator. A width or a height below 2 gives 1920 x 1080. It may sleep.
void CameraConfig_VIF_Pattern_Gen_Interface(bool enable, u32 width, u32 height);

// Queues a mark for one of the ISP's scratch registers, which shows that the queue runs.
void QueueSelfTestMark(CmdqInterface& cmdq);

}  // namespace vemo::ispmid
