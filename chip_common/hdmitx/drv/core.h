// The transmitter's start-up, power-down, suspend and resume. The caller holds the driver semaphore.
#pragma once

#include "hdmitx/drv/state.h"

namespace vemo::hdmitx {

// Powers up, and does whatever an earlier start-up has not done.
bool KDrv_HDMITx_Init(HdmitxDrvState& tx);
// Only powers down.
void KDrv_HDMITx_Exit();

// Answers whether it was done.
bool KDrv_HDMITx_SetPowerState(HdmitxDrvState& tx, u32 state);

// At unload, and without the semaphore: ends the task and gives back all that start-up took.
void KDrv_HDMITx_Release();

// Needs no lock.
HdmitxStatus KDrv_HDMITx_GetStatus();

}  // namespace vemo::hdmitx
