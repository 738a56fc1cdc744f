#pragma once

#include "base/page_writer.h"

namespace vemo::sensorif {

/// The text of DrvSensorShowInfo.
void ShowPads(PageWriter& page);

}  // namespace vemo::sensorif
