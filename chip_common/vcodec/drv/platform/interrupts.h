// The VPU's interrupt, on its way to the channel that caused it.
#pragma once

#include "vcodec/drv/codec_device.h"

namespace vemo::vcodec {

int codec_isr(u32 irq, void* context);

// Takes one pending interrupt, describes it in `status` and stores the channel's new frame status. Answers the device
// that is to be told, or null. The caller holds a ChannelAccess.
CodecDevice* codec_irq_handler(CodecIrqStatus& status);

}  // namespace vemo::vcodec
