#include "rgn/drv/cover.h"

#include "rgn/drv/remembered.h"

namespace vemo::rgn {
namespace {

// By VemoRgnCover.
constexpr u32 kUnitOfCover[VEMO_RGN_COVER_COUNT] = {0, 1, 2, 3, kDivpCoverUnit, 4, 5};

constinit std::array<CoverUnit, kCoverUnits> _tCoverLocSettings{};

template <typename T>
bool Change(u32 cover, u32 window, T CoverWindow::*setting, T value, void (*program)(u32 unit, u32 window, T),
            const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (!CheckId(DrvCoverCheckAvailable(cover) && window < VEMO_RGN_COVER_WINDOWS, caller, line)) {
        return false;
    }
    const u32 unit = kUnitOfCover[cover];
    if (Changes(_tCoverLocSettings[unit][window].*setting, value, caller, line)) {
        program(unit, window, value);
    }
    return true;
}

}  // namespace

const CoverUnit& CoverSettings(u32 unit) {
    return _tCoverLocSettings[unit];
}

void DrvCoverRgnInit() {
    for (const u32 unit : kUnitOfCover) {
        _tCoverLocSettings[unit] = {};
        HalCoverInit();
        for (u32 window = 0; window < VEMO_RGN_COVER_WINDOWS; ++window) {
            HalCoverSetEnableWin(unit, window, false);
            HalCoverSetWindowSize(unit, window, {});
            HalCoverSetColor(unit, window, {});
        }
    }
}

bool DrvCoverCheckAvailable(u32 cover) {
    return cover < VEMO_RGN_COVER_COUNT;
}

bool DrvCoverSetWinSize(u32 cover, u32 window, Rect area) {
    return Change(cover, window, &CoverWindow::area, area, HalCoverSetWindowSize);
}

bool DrvCoverSetColor(u32 cover, u32 window, Color color) {
    return Change(cover, window, &CoverWindow::color, color, HalCoverSetColor);
}

bool DrvCoverSetEnableWin(u32 cover, u32 window, bool enable) {
    return Change(cover, window, &CoverWindow::enabled, enable, HalCoverSetEnableWin);
}

}  // namespace vemo::rgn
