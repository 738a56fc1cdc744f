// The VIF as a platform driver, for a system that probes it that way. The module itself uses DrvVif_Init.
#pragma once

namespace vemo::vif {

int korva_vif_init_driver();
void korva_vif_exit_driver();

}  // namespace vemo::vif
