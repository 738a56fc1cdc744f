// The way to the overlays' registers. They lie in the banks of four host engines and must change in step with those
// engines' frames, so a call's writes are collected for each engine's command queue and handed over in one batch.
#pragma once

#include "base/registers.h"
#include "rgn/hal/types.h"

namespace vemo::rgn {

struct QueueAccess {
    u32 queue;

    void Write(u32 address, u16 value, u16 mask) const { HalRgnWrite2ByteMsk(address, value, mask, queue); }
};

using QueuedBank = BasicBank<QueueAccess>;

// Both forget the queue records.
void HalRgnInit();
void HalRgnDeinit();

bool HalRgnSetCmdq(const CmdqInterface* record, u32 queue);

// With collection off, every write is direct.
void HalRgnUseCmdq(bool collect);

// Hands the collected writes over. False when a queue had no room; its writes are offered again at the next flush.
[[nodiscard]] bool HalRgnUpdateReg();

// Once a write has been dropped for want of room, the registers may differ from what the driver remembers of them.
bool HalRgnHasLostWrites();

}  // namespace vemo::rgn
