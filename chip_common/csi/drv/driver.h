// What the receiver's device code needs of its driver.
#pragma once

#include "base/page_writer.h"
#include "csi/hal/dphy.h"

namespace vemo::csi {

/// How the board has wired each pad: the analog lane behind each logical one (the clock first), and which analog
/// lanes have their two wires swapped. The probe fills these in.
extern constinit std::array<LaneTable, kPadCount> g_CSILaneSelect;
extern constinit std::array<LaneTable, kPadCount> g_CSILanePNSwap;

/// The pin mode of pad 0.
extern constinit u32 g_MipiMode;

/// Counts and clears the pad's errors. Interrupt context.
void Drv_CSIISR(u32 pad);
void Drv_CSIIntShow(u32 pad, PageWriter& page);

}  // namespace vemo::csi
