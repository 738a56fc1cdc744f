// /proc/cmdq. Its handlers take no lock, so what they show of a running engine may not be of one moment.
#pragma once

namespace vemo::cmdq {

// Under the service mutex. Either does nothing when called again.
void CmdqProcInit();
void CmdqProcDeInit();

}  // namespace vemo::cmdq
