// The arithmetic of a DSI link: its unit interval, D-PHY times and word counts.
#pragma once

#include "pnl/hal/context.h"

namespace vemo::pnl {

u32 BitsPerPixel(const VemoPnlDsiLink& link);
u32 LaneCount(const VemoPnlDsiLink& link);
// Without the blanking period, and in 16 bits.
u16 HorizontalTotal(const VemoPnlDsiLink& link);
u16 VerticalTotal(const VemoPnlDsiLink& link);

// In picoseconds; 0 for a link that has no rate, or too high a one.
u32 _HalPnlGetMipiUi(const VemoPnlDsiLink& link);

// The link's times with the defaults filled in, as they are programmed. Its unit interval must not be 0.
VemoPnlDphyTiming CompletePhyTiming(const VemoPnlDsiLink& link);

// The payload bytes of each packet of a line.
DsiWordCounts WordCountsOf(const VemoPnlDsiLink& link);

}  // namespace vemo::pnl
