// The upper layer's event callbacks. The DrvVif_Do functions run in interrupt context.
#pragma once

#include <vemo/vif.h>

namespace vemo::vif {

void ClearEventCallbacks();

void DrvVif_RegisterFrameStartCb(u32 channel, VifEventCallback callback, u32 user);
void DrvVif_RegisterLineCntCb(u32 channel, VifEventCallback callback, u32 user);
void DrvVif_RegisterFrameEndCb(u32 channel, VifEventCallback callback, u32 user);
void DrvVif_RegisterFifoFullCb(u32 group, VifEventCallback callback, u32 user);

void DrvVif_DoVifFrameStartCb(u32 channel);
void DrvVif_DoVifLineCntCb(u32 channel);
void DrvVif_DoVifFrameEndCb(u32 channel);

// These two are called through the registry, by the ISP's and the ISP scaler's interrupt.
void DrvVif_DoVifFifoFullEventCb(u32 group);
void DrvVifWdmaDoneCb(u32 ring);

}  // namespace vemo::vif
