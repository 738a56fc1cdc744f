// What the VPU's device-tree node gives the driver, and its three clocks.
#pragma once

#include "base/clock.h"
#include "base/nodes.h"
#include "base/thread.h"
#include "vcodec/drv/codec_device.h"

namespace vemo::vcodec {

enum ClockIndex : u32 { kCoreClock = 0, kControlClock = 1, kBusClock = 2, kRatedClocks = 3 };

constexpr u32 kDefaultClockHz = 384'000'000;
constexpr u32 kMaxClockHz = 480'000'000;

struct ClockRate {
    s32 selection = 0;  // the parent's index + 1; 0 for none, -1 once the clocks are given up
    u32 current = 0;
    u32 maximum = 0;
};

struct VencPlatformCtx {
    ClassDevice device{"venc"};
    std::array<Clock, 16> clocks;
    std::array<ClockRate, kRatedClocks> rates;
    bool clocksOn = false;
    bool useVideoPll = false;
    Mutex clockFiles;
    std::array<CamResource, 6> banks{};
    u32 bankCount = 0;

    // Under g_codec_dev_mutex. The counts tell the second side to ask that the first already has.
    bool firmwareLoaded = false;
    u32 preResets = 0;
    u32 reloads = 0;

    u32 irqNumber = 0;
    Irq irq;  // last, so that it is freed first
};

// Null unless the VPU's node has been probed.
VencPlatformCtx* PlatformContext();

// The rates last chosen, which the next start of the VPU takes up again.
extern constinit u32 g_venc_clock;
extern constinit u32 g_venc_clock_2ndpu;
extern constinit u32 g_venc_clock_axi;

u32& ChosenRate(ClockIndex index);

void vcodec_init_device(VencPlatformCtx& platform);

// Whether a rate has to come from the video PLL; and whether two rates can run at once, as there is only one.
bool venc_clock_venpll(u32 rate);
bool venc_clock_check_valid(u32 first, u32 second);
// The video PLL among a clock's parents, and its index.
u32 VideoPllIndex(ClockIndex index);
CamClk* VideoPllOf(const VencPlatformCtx& platform, ClockIndex index);

// The slowest parent that reaches the target, or else the fastest; -1 without the clock.
s32 venc_clock_rate(ClockIndex index, VencPlatformCtx& platform, u32 target);
// These answer 0 or -1.
s32 venc_clock_init(ClockIndex index, VencPlatformCtx& platform, u32 rate);
s32 venc_clock_on(VencPlatformCtx& platform, bool on);
s32 venc_clock_deinit(VencPlatformCtx& platform);

// Set the three clocks up and switch them on; and the reverse, which also saves the firmware's log.
s32 venc_dev_init(CodecDevice* device);
void venc_dev_deinit(CodecDevice* device);

}  // namespace vemo::vcodec
