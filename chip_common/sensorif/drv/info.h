#pragma once

#include "base/log.h"
#include "base/page_writer.h"

namespace vemo::sensorif {

/// The text of DrvSensorShowInfo. Its messages go through `printer`: Printer::kLimited for the reader of the report's
/// node, who may read it as often as they like.
void ShowPads(PageWriter& page, Printer printer);

}  // namespace vemo::sensorif
