// The table of operations through which the control interface reaches the engine.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

void IQ_InitFuncPtr(IqContext& ctx);

}  // namespace vemo::iq
