// The debug switches of the control record, which DoIq looks at first.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// Acts on the switches, and says whether there are requests to take over. The debug trigger sets `block`.
bool IQ_Debug_Check(IqContext& ctx, u32& block);

// Holds the ISO step at `step`; one above 15 lets it follow the gain again.
void IQ_SetIsoInd(IqContext& ctx, u32 step);

}  // namespace vemo::iq
