// The interrupt's side of the rings: feeding buffers to the write DMAs and completing them.
#pragma once

#include <vemo/vif.h>

#include "base/registers.h"

namespace vemo::vif {

constexpr Bits kAddressInUnit{0, 30};
constexpr Bits kMemoryUnit = Bit(31);

/// A buffer may be queued without memory, to let a frame go by.
constexpr bool HasMemory(BusAddr address) {
    return kAddressInUnit.Get(Raw(address)) != 0;
}

void DrvVifFrameStartHandler(u32 ring);
void DrvVifFrameLineCountHandler(u32 ring);

/// Marks the ring's port as disabled. Once it has returned, no interrupt gives the write DMA another buffer.
void StopFeeding(u32 ring);

/// Takes the slot at the fill index away from the write DMA before it is complete. The ring's lock is held.
void WithdrawFillSlot(u32 ring);

void SetTimeStampSource(VifGetPtsCallback callback);

}  // namespace vemo::vif
