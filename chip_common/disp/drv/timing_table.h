// From a timing id to its values.
#pragma once

#include <optional>
#include <span>

#include "disp/hal/records.h"

namespace vemo::disp {

// Replaces the table as a whole. An entry from which no frame rate follows is kept as not valid.
bool DrvDispIfInitPanelConfig(std::span<const VemoDispPanelConfig> panels);
void ReleaseTimingTable();

std::optional<OutputTiming> _DrvDispIfTransDeviceOutpuTimingInfoToHal(const VemoDispDeviceTimingInfo& request);

}  // namespace vemo::disp
