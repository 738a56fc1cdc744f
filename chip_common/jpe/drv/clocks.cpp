/*
 * Acquires, sets and switches the clocks of the JPEG encoder: a main clock, whose rate is chosen
 * among its parents' rates, and further ones that are simply turned on and off. jpe_dev_init comes
 * before JpeDevClkOn, and jpe_dev_deinit switches off what is still on before it releases the
 * handles. The global jpe_clock supplies the wanted rate at set-up and then takes the rate that
 * was really chosen.
 */
#include "jpe/drv/clocks.h"

#include "jpe/drv/common.h"

namespace vemo::jpe {

constinit u32 jpe_clock = 480'000'000;

namespace {

constexpr auto kLog = LogRow::Jpeg;
constexpr u32 kParkingSource = 0;

s32 JpeDevClkInit(JpeClocks& clocks, u32 wanted) {
    const DeviceNode node = DeviceNode::Find(kCompatible);
    if (!clocks.main.AcquireNamed(node, "CKG_jpe")) {
        return kFailed;
    }
    clocks.rate = clocks.main.Rate();
    // Index 0 is the main clock's. The first one missing ends the list, and the loops that switch
    // these clocks stop at the same empty entry.
    for (u32 index = 1; Clock & clock : clocks.further) {
        if (!clock.Acquire(node, index++)) {
            break;
        }
    }
    // A rate that cannot be set does not fail the set-up: the clock's present rate, read above,
    // stays on record.
    if (SelectRate(clocks, wanted)) {
        jpe_clock = clocks.rate;
    }
    return kOk;
}

void JpeDevClkDeinit(JpeClocks& clocks) {
    if (clocks.on) {
        JpeDevClkOn(clocks, false);
    }
    clocks.main.Release();
    for (Clock& clock : clocks.further) {
        clock.Release();
    }
}

void SwitchOn(JpeClocks& clocks) {
    for (u32 index = 0; index < clocks.further.size() && clocks.further[index]; ++index) {
        VEN_DEBUG(kLog, "enable clock[%d]", index);
        clocks.further[index].On();
    }
    VEN_INFO(kLog, "enable clock[0] @%d(hz)", clocks.rate);
    // Set again each time, because Park has moved the clock to another source.
    clocks.main.SetRate(clocks.rate);
    clocks.main.On();
}

void Park(Clock& clock, u32 number) {
    VEN_DEBUG(kLog, "disable clock[%d]", number);
    // The source is changed while the clock is still on, and only then is it gated.
    clock.SelectParent(kParkingSource);
    clock.Off();
}

void SwitchOff(JpeClocks& clocks) {
    Park(clocks.main, 0);
    for (u32 index = 0; index < clocks.further.size() && clocks.further[index]; ++index) {
        Park(clocks.further[index], index + 1);
    }
}

}  // namespace

void jpe_dev_init(JpeClocks& clocks) {
    if (JpeDevClkInit(clocks, jpe_clock) != kOk) {
        VEN_ERROR(kLog, "jpe_dev get source clk failed!");
    }
}

void jpe_dev_deinit(JpeClocks& clocks) {
    JpeDevClkDeinit(clocks);
}

u32 JpeDevClkRate(const JpeClocks& clocks, u32 wanted) {
    u32 best = 0;
    for (u32 index = 0; index < kMostClockSources; ++index) {
        if (vcodec::vcodec_clock_special_source_disable() != 0) {
            continue;
        }
        const std::optional<u32> rate = clocks.main.ParentRate(index);
        if (!rate) {
            break;
        }
        VEN_DEBUG(kLog, "clksource[%d] rate: %d", index, *rate);
        // Finds the lowest rate that reaches the wanted one, or else the highest there is. With
        // sources of 288, 432 and 480 MHz and 400 wanted, best goes from 288 to 432 and stays
        // there.
        const bool isBetter = best < wanted ? *rate > best : *rate >= wanted && *rate < best;
        if (isBetter) {
            best = *rate;
        }
    }
    VEN_DEBUG(kLog, "sle clkrate: %d", best);
    return best;
}

bool SelectRate(JpeClocks& clocks, u32 wanted) {
    const u32 rate = JpeDevClkRate(clocks, wanted);
    if (!clocks.main.SetRate(rate)) {
        return false;
    }
    // Recorded only once it is set, so SwitchOn does not repeat a rate that was refused.
    clocks.rate = rate;
    return true;
}

s32 JpeDevClkOn(JpeClocks& clocks, bool on) {
    if (!clocks.main) {
        VEN_ERROR(kLog, "invalid clk handle!");
        return kFailed;
    }
    if (on) {
        SwitchOn(clocks);
    } else {
        SwitchOff(clocks);
    }
    clocks.on = on;
    return kOk;
}

}  // namespace vemo::jpe
