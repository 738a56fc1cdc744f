#include <algorithm>

#include "vcodec/drv/debug/ramlog.h"
#include "vcodec/drv/platform/platform_context.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Sys;

constexpr u32 kVideoPllRatesMhz[] = {300, 348, 420, 468, 504, 576};
// Where the video PLL stands among the parents of the core clock, and of the other two.
constexpr u32 kCoreClockPllParent = 0;
constexpr u32 kOtherClockPllParent = 3;

// Tunes the video PLL, and answers the rate that it has reached.
u32 TuneVideoPll(const VencPlatformCtx& platform, ClockIndex index, u32 rate) {
    CamClk* pll = VideoPllOf(platform, index);
    if (pll == nullptr) {
        return rate;
    }
    CamClkSetRate(pll, CamClkRoundRate(pll, rate));
    return CamClkGetRate(pll);
}

bool IsBetter(u32 candidate, u32 best, u32 target) {
    return best < target ? candidate > best : candidate >= target && candidate < best;
}

}  // namespace

constinit u32 g_venc_clock = kDefaultClockHz;
constinit u32 g_venc_clock_2ndpu = kDefaultClockHz;
constinit u32 g_venc_clock_axi = kDefaultClockHz;

u32& ChosenRate(ClockIndex index) {
    constexpr u32* kRates[kRatedClocks] = {&g_venc_clock, &g_venc_clock_2ndpu, &g_venc_clock_axi};
    return *kRates[index];
}

void vcodec_init_device(VencPlatformCtx& platform) {
    platform.useVideoPll = true;
    platform.rates.fill({.maximum = kMaxClockHz});
}

bool venc_clock_venpll(u32 rate) {
    return std::ranges::any_of(kVideoPllRatesMhz, [&](u32 mhz) { return mhz * kHzPerMhz == rate; });
}

bool venc_clock_check_valid(u32 first, u32 second) {
    return !venc_clock_venpll(first) || !venc_clock_venpll(second) || first == second;
}

u32 VideoPllIndex(ClockIndex index) {
    return index == kCoreClock ? kCoreClockPllParent : kOtherClockPllParent;
}

CamClk* VideoPllOf(const VencPlatformCtx& platform, ClockIndex index) {
    const Clock& clock = platform.clocks[index];
    return clock ? CamClkGetParentByIndex(clock.Native(), VideoPllIndex(index)) : nullptr;
}

s32 venc_clock_rate(ClockIndex index, VencPlatformCtx& platform, u32 target) {
    const Clock& clock = platform.clocks[index];
    if (!clock) {
        return -1;
    }
    u32 best = 0;
    for (u32 parent = 0; const std::optional<u32> rate = clock.ParentRate(parent); ++parent) {
        VEN_DEBUG(kLog, "clock source[%d] rate @%dhz", parent, *rate);
        if (IsBetter(*rate, best, target)) {
            best = *rate;
            platform.rates[index].selection = static_cast<s32>(parent + 1);
        }
    }
    VEN_DEBUG(kLog, "rate selected @%dhz", best);
    return static_cast<s32>(best);
}

s32 venc_clock_init(ClockIndex index, VencPlatformCtx& platform, u32 rate) {
    if (index >= kRatedClocks) {
        return 0;
    }
    Clock& clock = platform.clocks[index];
    if (!clock) {
        if (index != kCoreClock) {
            VEN_ERROR(kLog, "clock is null.");
        }
        return -1;
    }
    platform.rates[index].selection = 0;
    if (platform.useVideoPll && venc_clock_venpll(rate)) {
        rate = TuneVideoPll(platform, index, rate);
    }
    const u32 chosen = venc_clock_rate(index, platform, rate);
    clock.SetRate(chosen);
    platform.rates[index].current = chosen;
    ChosenRate(index) = chosen;
    return 0;
}

s32 venc_clock_on(VencPlatformCtx& platform, bool on) {
    if (!platform.clocks[kCoreClock]) {
        VEN_ERROR(kLog, "invalid clk handle!");
        return -1;
    }
    if (std::exchange(platform.clocksOn, on) == on) {
        return 0;
    }
    if (on) {
        for (u32 index = 0; index < kRatedClocks; ++index) {
            platform.clocks[index].SetRate(platform.rates[index].current);
            platform.clocks[index].On();
            VEN_INFO(kLog, "enable clock[%d] @%d(hz)", index, platform.rates[index].current);
        }
        return 0;
    }
    for (u32 index = 0; index < platform.clocks.size() && platform.clocks[index]; ++index) {
        platform.clocks[index].SelectParent(0);
        platform.clocks[index].Off();
        VEN_DEBUG(kLog, "disable clock[%d]", index);
    }
    return 0;
}

s32 venc_clock_deinit(VencPlatformCtx& platform) {
    if (!platform.clocks[kCoreClock]) {
        return -1;
    }
    venc_clock_on(platform, false);
    for (ClockRate& rate : platform.rates) {
        rate.selection = -1;
    }
    return 0;
}

s32 venc_dev_init(CodecDevice* device) {
    if (device == nullptr || device->venc_dev == nullptr) {
        VEN_ERROR(kLog, "venc_dev_init with NULL ptr");
        return 0;
    }
    VencPlatformCtx& platform = *device->venc_dev;
    const auto clashes = [&](u32 first, u32 second) {
        return platform.useVideoPll && !venc_clock_check_valid(first, second);
    };
    Guard guard(platform.clockFiles);

    if (venc_clock_init(kCoreClock, platform, g_venc_clock) != 0) {
        VEN_WARN(kLog, "venc device clock init failed");
    }
    if (clashes(g_venc_clock, g_venc_clock_2ndpu)) {
        VEN_ERROR(kLog, "both vce:%d and vcpu:%d clk are venpll but with different value, force vcpu to default:%d",
                  g_venc_clock, g_venc_clock_2ndpu, kDefaultClockHz);
        g_venc_clock_2ndpu = kDefaultClockHz;
    }
    if (venc_clock_init(kControlClock, platform, g_venc_clock_2ndpu) != 0) {
        VEN_WARN(kLog, "venc device clock_2ndPU init failed");
    }
    if (clashes(g_venc_clock, g_venc_clock_axi) || clashes(g_venc_clock_2ndpu, g_venc_clock_axi)) {
        VEN_ERROR(kLog, "(vce:%d or vcpu:%d) is different venpll clk from axi:%d, force axi to default:%d",
                  g_venc_clock, g_venc_clock_2ndpu, g_venc_clock_axi, kDefaultClockHz);
        g_venc_clock_axi = kDefaultClockHz;
    }
    if (venc_clock_init(kBusClock, platform, g_venc_clock_axi) != 0) {
        VEN_WARN(kLog, "venc device clock_AXI init failed");
    }
    venc_clock_on(platform, true);
    return 0;
}

void venc_dev_deinit(CodecDevice* device) {
    if (device != nullptr && device->venc_dev != nullptr) {
        Guard guard(device->venc_dev->clockFiles);
        venc_clock_deinit(*device->venc_dev);
    }
    ramlog_release_mem();
}

}  // namespace vemo::vcodec
