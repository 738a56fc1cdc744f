// Ports that pass lines to an encoder, or take them from the JPEG decoder, through a ring in place of a whole frame.
#pragma once

#include "vpe/hal/query.h"

namespace vemo::vpe {

// Fills in the record's three handshakes, once its addresses and strides are final. False when the instance's ports
// ask for something that cannot be.
bool PlanHandshakes(const HalPort& port, HalSclProcessCfg& config);

// Each also ends a handshake that an earlier frame began and this one does not want.
void SetVencHandshake(const HalPort& port, const HalSclProcessCfg& config);
void SetJpeHandshake(const HalPort& port, const HalSclProcessCfg& config);
void SetJpdHandshake(const HalPort& port, const HalSclProcessCfg& config);

}  // namespace vemo::vpe
