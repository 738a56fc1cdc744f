// The link's state machine.
//
//     any state --plug--> CheckEdid --good EDID--> Transmit --> Done
//     any state --unplug, turn off, bad EDID--> Idle
//
// The caller holds the driver semaphore.
#pragma once

#include "hdmitx/drv/state.h"

namespace vemo::hdmitx {

// Acts on the task's events: a change of the receiver status, or else one step. A step posts the next, so that callers
// get their turn in between.
void HDMITx_Handler(HdmitxDrvState& tx, u32 events);

// Applies every setting and, unless the link is up, starts watching for a sink.
void KDrv_HDMITx_Exhibit(HdmitxDrvState& tx);
void KDrv_HDMITx_TurnOnOff(HdmitxDrvState& tx, bool on);

void KDrv_HDMITx_RxBypass_Mode(HdmitxDrvState& tx, bool bypass);
void KDrv_HDMITx_Disable_RxBypass(HdmitxDrvState& tx);

}  // namespace vemo::hdmitx
