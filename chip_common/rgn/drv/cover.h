// Covers, by VemoRgnCover and window. A setter fails for a cover or window that does not exist.
#pragma once

#include <array>

#include "rgn/hal/cover.h"

namespace vemo::rgn {

struct CoverWindow {
    bool enabled;
    Rect area;
    Color color;
};

using CoverUnit = std::array<CoverWindow, VEMO_RGN_COVER_WINDOWS>;

const CoverUnit& CoverSettings(u32 unit);

void DrvCoverRgnInit();
bool DrvCoverCheckAvailable(u32 cover);
bool DrvCoverSetWinSize(u32 cover, u32 window, Rect area);
bool DrvCoverSetColor(u32 cover, u32 window, Color color);
bool DrvCoverSetEnableWin(u32 cover, u32 window, bool enable);

}  // namespace vemo::rgn
