// The interface layer's clock operations.
#include "base/time.h"
#include "disp/debug.h"
#include "disp/drv/interface.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

constexpr ClockRates kWorkingRates{384 * kHzPerMhz, 384 * kHzPerMhz, 432 * kHzPerMhz, 216 * kHzPerMhz};

bool SwitchSharedClocks(bool on, Caller caller = {}) {
    ClockConfig now{};
    DrvDispIfGetClk(now);
    if (on ? DrvDispOsSetClkOn(now.enable, kWorkingRates) : DrvDispOsSetClkOff()) {
        return true;
    }
    if (!DrvDispIfSetClk({{on, on, on, on}, kWorkingRates, kClockCount})) {
        VEMO_ERROR_AS(caller, "%s %d:: SetClk Fail\n");
        return false;
    }
    return true;
}

bool SwitchOutputClocks(u8 on) {
    return _DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::ClockInit, on));
}

}  // namespace

bool DrvDispIfGetClk(ClockConfig& clocks) {
    if (!_DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::ClockGet, clocks))) {
        DISP_ERROR("%s %d, Get Clk Fail\n");
        return false;
    }
    return true;
}

bool DrvDispIfSetClk(ClockConfig clocks) {
    if (clocks.count != kClockCount) {
        DISP_ERROR("%s %d, Clk Num is not correct: Rate:%zu != %zu, En:%zu != %d", sizeof clocks.rate,
                   clocks.count * sizeof(u32), sizeof clocks.enable, clocks.count);
        return false;
    }
    return _DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::ClockSet, clocks));
}

bool _DrvDispIfSetClkOn() {
    return SwitchSharedClocks(true);
}

bool _DrvDispIfSetClkOff() {
    return SwitchSharedClocks(false);
}

bool DrvDispIfClkOn() {
    return SwitchOutputClocks(1);
}

bool DrvDispIfClkOff() {
    return SwitchOutputClocks(0);
}

}  // namespace vemo::disp
