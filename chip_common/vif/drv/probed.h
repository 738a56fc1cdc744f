// Whether the probe has found the VIF. The register layer's exported reads ask it too, so it stands alone.
#pragma once

namespace vemo::vif {

/// False before the probe and after the remove, when every call that would touch the hardware fails.
bool IsProbed();
void SetProbed(bool probed);

}  // namespace vemo::vif
