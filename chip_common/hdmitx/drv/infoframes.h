// The caller's infoframe records as payload bytes.
#pragma once

#include "hdmitx/drv/query.h"

namespace vemo::hdmitx {

// False for an invalid type, timing or frequency. `frame` starts zeroed.
bool _DrvHdmitxIfTransInfoFrameToHal(const VemoHdmitxInfoFrameConfig& config, HalHdmitxInfoFrameConfig& frame);

}  // namespace vemo::hdmitx
