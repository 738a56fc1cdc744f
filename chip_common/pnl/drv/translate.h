// Between the upper layer's records and the register layer's. A value that the hardware has not got is replaced.
#pragma once

#include "pnl/hal/records.h"

namespace vemo::pnl {

HalPnlParamConfig _DrvPnlIfTransParamToHal(const VemoPnlParamConfig& upper);
void _DrvPnlIfTransParamToVemo(const HalPnlParamConfig& hal, VemoPnlParamConfig& upper);

HalPnlMipiDsiConfig _DrvPnlIfTransMipiDsiConfigToHal(const VemoPnlMipiDsiConfig& upper);
void _DrvPnlIfTransMipiDsiConfigToVemo(const HalPnlMipiDsiConfig& hal, VemoPnlMipiDsiConfig& upper);

HalPnlUnifiedParamConfig _DrvPnlIfTransUnifiedParamToHal(const VemoPnlUnifiedParamConfig& upper);
void _DrvPnlIfTransUnifiedParamToVemo(const HalPnlUnifiedParamConfig& hal, VemoPnlUnifiedParamConfig& upper);

}  // namespace vemo::pnl
