#include "cmdq/drv/poll_timer.h"

#include <algorithm>
#include <optional>

#include "base/time.h"
#include "cmdq/drv/device_tree.h"

namespace vemo::cmdq {
namespace {

constexpr u32 kDefaultClockMhz = 432;
constexpr u32 kNarrowMaxCount = 0xFFFF;

enum class Ties { SmallestRatio, LargestRatio };

constinit u32 gu32_mcu_clk = kDefaultClockMhz;

// Whole microseconds and the rest are scaled apart, so that the product fits 32 bits.
u32 TicksIn(u32 nanoseconds) {
    const u32 time = nanoseconds / PollTimer::kCyclesPerTick;
    return gu32_mcu_clk * (time / kNsPerUs) + gu32_mcu_clk * (time % kNsPerUs) / kNsPerUs;
}

// The ratio that loses the fewest ticks, among those that bring the count into range.
std::optional<u32> BestRatio(u32 ticks, u32 maxCount, Ties ties) {
    std::optional<u32> best;
    u32 bestLoss = 0;
    for (u32 ratio = 2; ratio <= PollTimer::kMaxRatio; ++ratio) {
        const u32 loss = ticks % ratio;
        const bool better = !best || loss < bestLoss || (loss == bestLoss && ties == Ties::LargestRatio);
        if (better && ticks / ratio <= maxCount) {
            best = ratio;
            bestLoss = loss;
        }
    }
    return best;
}

PollTimer FitTimer(u32 nanoseconds, u32 maxCount, Ties ties) {
    const u32 ticks = TicksIn(nanoseconds);
    if (ticks <= maxCount) {
        return {.count = std::max(ticks, 1u), .ratio = 1};
    }
    if (const std::optional<u32> ratio = BestRatio(ticks, maxCount, ties)) {
        return {.count = ticks / *ratio, .ratio = *ratio};
    }
    CamOsPrintf("[CMDQ]<CalcuTimeoutVlaue>Warn! Check limitation of max timeout %dmhz\n",
                maxCount * PollTimer::kMaxRatio / gu32_mcu_clk / kUsPerMs);
    return {.count = maxCount, .ratio = PollTimer::kMaxRatio};
}

}  // namespace

u32 ReadEngineClock(u32 engine, const char* caller) {
    const s32 megahertz = DrvCmdqGetClk(engine);
    if (megahertz <= 0) {
        CamOsPrintf("%s get mcu clk error from DTS(%d-%d)\n", caller, engine, megahertz);
    }
    gu32_mcu_clk = megahertz > 0 ? static_cast<u32>(megahertz) : kDefaultClockMhz;
    return gu32_mcu_clk;
}

PollTimer TimerFor(u32 nanoseconds) {
    return FitTimer(nanoseconds, PollTimer::kMaxCount, Ties::SmallestRatio);
}

PollTimer NarrowTimerFor(u32 nanoseconds) {
    return FitTimer(nanoseconds, kNarrowMaxCount, Ties::LargestRatio);
}

}  // namespace vemo::cmdq
