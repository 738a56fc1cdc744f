// The synthesisers behind a panel's clock. The MIPI CSI-2 transmitter uses the first one too.
#pragma once

#include <vemo/types.h>

namespace vemo::pnl {

enum class Synthesiser { Lpll, DisplayPll };

// A parallel output's rate is its pixel clock, and a serial one's the bit rate of a lane.
enum class RateKind { Parallel, Serial };

constexpr u16 kNoBand = 4;

// False for a rate out of range. One narrow range of parallel rates gives true, and no band all the same.
bool HalPnlGetLpllIdx(u32 rateHz, u16& band, RateKind kind);
u16 HalPnlGetLpllGain(u16 band);
u16 HalPnlGetLpllDiv(u16 band, RateKind kind);

// The band's analogue settings.
void HalPnlDumpLpllSetting(u16 band, Synthesiser synthesiser);
// The rate falls as the set value rises.
void HalPnlSetLpllSet(u32 setValue, Synthesiser synthesiser);
u32 HalPnlGetLpllSet(Synthesiser synthesiser);

}  // namespace vemo::pnl
