// The life of the scaler's hardware, and of an instance's hold on its ports.
#pragma once

#include "vpe/hal/context.h"

namespace vemo::vpe {

void HalSclInit();
void HalSclDeInit();

// Binds the instance's ports and programs their first settings. False when a real-time input has one of them.
bool HalSclCreateChannel(SclHalCtx& ctx);
// Lets other inputs have these output ports; the hardware is left alone.
void HalSclReleasePorts(HalSclInputMode input, u32 ports);
// Waits for the input to fall idle and switches the instance's ports off. Needs no lock.
void HalSclCloseHw(SclHalCtx& ctx);

// Waits for the frame's end, in its queue or here, and marks it as done. False when the wait or a mark failed.
bool HalSclWaitDone(SclHalCtx& ctx);

// The mailbox register of software messages.
u32 HalSclMailboxAddress();

}  // namespace vemo::vpe
