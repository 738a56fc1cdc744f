// The windows of a MOPG share one line buffer, in which they must lie in their order from left to right.
#pragma once

#include "disp/hal/vantor6/mop_regs.h"

namespace vemo::disp {

// Puts a window at the front of its MOP's list, disabled. Writes nothing.
void ListMopgWindow(u32 mop, u32 window);

// These two rewrite the line-buffer starts of all enabled windows.
void _HalDispMopIfSetMopgLineBufOrder(CmdqContext* context, u32 mop, u32 window, u16 x, bool enabled);
void _HalDispMopIfSetMopgWinIsUsedForLbstart(CmdqContext* context, u32 mop, u32 window, bool enabled);

}  // namespace vemo::disp
