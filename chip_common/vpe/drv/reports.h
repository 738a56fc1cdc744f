// The texts of the debug files, about what gDebugSelection names.
#pragma once

#include "base/page_writer.h"

namespace vemo::vpe {

// With all instances selected, each call shows the next one.
void WriteInstanceDump(PageWriter& page);
void DrvSclDebugInstStatisticShow(PageWriter& page);
void WriteInterruptStatistics(PageWriter& page);

}  // namespace vemo::vpe
