// The thread that runs the callbacks which the interrupt posts, one at a time and in order.
#pragma once

#include <vemo/isp_handle.h>

namespace vemo::isp {

// Start and stop the thread. After a start that failed, posts fail.
void IspDriverEarlyInit();
void IspDriverFinalRelease();

// Answers the entries now pending, or -1 for a null function, a full ring or no ring. Any context.
s32 IspDriverThreadWqAddInISR(IspCallback function, void* data, u32 eventWord);

}  // namespace vemo::isp
