// The one instance, and the interrupt number that start-up found.
#pragma once

#include "mipitx/hal/queries.h"

namespace vemo::mipitx {

// Null when there is one already, or no memory.
MipiTxCsiCtxEntry* DrvMipiTxCsiCtxAllocate();
// The handle if it is the live instance's, and otherwise null.
MipiTxCsiCtxEntry* LiveInstance(const MipiTxCsiCtxEntry* handle);
bool DrvMipiTxCsiCtxFree(const MipiTxCsiCtxEntry* handle);
void DrvMipiTxCsiCtxDeInit();

u32 DrvMipiTxCsiOsGetIrqID();

}  // namespace vemo::mipitx
