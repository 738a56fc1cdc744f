// The operations that are not exported.
#pragma once

#include <vemo/pnl.h>

namespace vemo::pnl {

// The first live instance with the id, or null.
PnlCtxEntry* DrvPnlIfGetInstance(s16 id);

// The panel has no clocks, so the count must be 0. Setting gates the DSI clock.
bool DrvPnlIfSetClkConfig(PnlCtxEntry* instance, u32 clockCount);
bool DrvPnlIfGetClkConfig(PnlCtxEntry* instance, u32 clockCount);

}  // namespace vemo::pnl
