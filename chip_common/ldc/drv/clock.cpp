/*
 * Keeps LDC's one clock together with the rates of its parents, and switches it through the clock
 * framework or straight through the registers. Setting up looks the clock up, fills the table of
 * rates and then applies the preset rate, the preset index or the default. Both setters end in
 * Select, which records the rate and whether the clock is on, and the getters answer from that
 * record.
 */
#include "ldc/drv/clock.h"

#include <algorithm>
#include <array>

#include "base/clock.h"
#include "base/sync.h"
#include "ldc/drv/module.h"
#include "ldc/hal/clock.h"
#include "ldc/hal/log.h"

extern "C" {
// Consulted only while the preset rate is 0.
constinit s32 m_s32PreSetLdcClkIdx = vemo::ldc::kNoClockIndex;
// 0 means that no rate is asked for. The unsigned rate is kept in a signed variable and cast back
// on use.
constinit s32 m_u32PreSetLdcClkRate = 0;
}

namespace vemo::ldc {
namespace {

constexpr bool kOverdriven = false;
constexpr u32 kParents = HAL_LDC_GetSupportClockNum();

struct Selection {
    // 0 where the clock has no such parent.
    std::array<u32, kParents> parentRates;
    u32 rate;
    bool enabled;
};

// Held for changes to gClock and gSelection. The public functions take it themselves, so code that
// already holds it must not call them.
constinit Mutex gLock;
// Filled only while there is a clock.
constinit Slot<Clock> gClock;
constinit Selection gSelection{};

void DRV_LDC_DevClkInit(u32 deviceId) {
    const Guard guard(gLock);
    const DeviceNode node = NodeOf(deviceId);
    // A clock that is already there is kept, so a second device neither looks it up again nor
    // clears the current selection.
    if (!node || gClock) {
        return;
    }
    // A failed lookup empties the slot again, since the other functions take a filled slot as
    // proof of a clock.
    if (!gClock.Emplace(node, 0)) {
        LDC_ERROR("of_clk_get [%d] wrong", 0);
        gClock.Reset();
        return;
    }
    gSelection = {.parentRates = {}, .rate = HAL_LDC_GetDefaultClockRateHz(kOverdriven), .enabled = false};
    for (u32 index = 0; index < kParents; ++index) {
        const std::optional<u32> rate = gClock->ParentRate(index);
        if (!rate) {
            // The clock stays usable, with this parent and the later ones left at rate 0, which a
            // search for any other rate cannot match.
            LDC_ERROR("CamClkGetParentByIndex [%d] wrong", index);
            return;
        }
        gSelection.parentRates[index] = *rate;
    }
}

void DRV_LDC_DevClkDeInit() {
    const Guard guard(gLock);
    gClock.Reset();
    gSelection = {};
}

// The caller holds gLock and has checked the index against the table. The framework's path also
// needs gClock to be filled.
void Select(u32 index, ClockPath path) {
    gSelection.rate = gSelection.parentRates[index];
    if (path == ClockPath::Register) {
        // The gate opens too, as the framework's enable does, so that a clock that is said to be on runs.
        HAL_LDC_SetClockOnOff(true);
        HAL_LDC_SetClockRate(gSelection.rate);
        gSelection.enabled = true;
    } else {
        // The parent goes first, as the rate set next is that parent's own.
        gClock->SelectParent(index);
        gClock->SetRate(gSelection.rate);
        gSelection.enabled = gClock->On();
    }
}

}  // namespace

void DRV_LDC_Init_ClockSetting() {
    LDC_NOTICE("");
    DRV_LDC_DevClkInit(0);
    if (m_u32PreSetLdcClkRate != 0) {
        LDC_NOTICE("Use Preset Rate [%d]", m_u32PreSetLdcClkRate);
        DRV_LDC_DevClkSetByRate(static_cast<u32>(m_u32PreSetLdcClkRate), ClockPath::Framework);
    } else if (m_s32PreSetLdcClkIdx != kNoClockIndex) {
        LDC_NOTICE("Use Preset Idx [%d]", m_s32PreSetLdcClkIdx);
        DRV_LDC_DevClkSetByIndex(static_cast<u32>(m_s32PreSetLdcClkIdx), ClockPath::Framework);
    } else {
        const u32 rate = HAL_LDC_GetDefaultClockRateHz(kOverdriven);
        LDC_NOTICE("Use Default Clk [%d]", rate);
        DRV_LDC_DevClkSetByRate(rate, ClockPath::Framework);
    }
}

void DRV_LDC_DeInit_ClockSetting() {
    LDC_NOTICE("");
    // Closing through the framework needs gClock, so it comes before the slot is emptied.
    DRV_LDC_DevCloseClk(ClockPath::Framework);
    DRV_LDC_DevClkDeInit();
}

bool DRV_LDC_DevClkSetByRate(u32 rate, ClockPath path, Printer printer) {
    const Guard guard(gLock);
    if (!gClock) {
        LDC_PRINT_THROUGH(printer, VEMO_RED, "Clock structure not init");
        return false;
    }
    // Asked for even when no parent has it, so that the clk file shows what was asked for beside the error.
    if (rate != 0) {
        gSelection.rate = rate;
    }
    const auto& rates = gSelection.parentRates;
    // Only an exact match counts, and the first of two equal parents wins. With parents at 300 and
    // 200 MHz, asking for 250 MHz fails, and a later call with 0 looks for 250 MHz again and fails
    // too.
    const auto found = std::ranges::find(rates, gSelection.rate);
    if (found == rates.end()) {
        LDC_PRINT_THROUGH(printer, VEMO_RED, "Can't find clock index");
        return false;
    }
    Select(static_cast<u32>(found - rates.begin()), path);
    return true;
}

bool DRV_LDC_DevClkSetByIndex(u32 index, ClockPath path) {
    const Guard guard(gLock);
    if (!gClock) {
        LDC_ERROR("Clock structure not init");
        return false;
    }
    if (index >= kParents) {
        LDC_ERROR("Clock idx [%d] over max [%d]", index, kParents);
        return false;
    }
    Select(index, path);
    return true;
}

// The register's path only shuts the gate, while the framework's path first goes back to parent 0.
// Either way the recorded rate stays, so DRV_LDC_DevClkSetByRate with 0 can bring it back.
void DRV_LDC_DevCloseClk(ClockPath path) {
    const Guard guard(gLock);
    if (path == ClockPath::Register) {
        HAL_LDC_SetClockOnOff(false);
    } else if (gClock) {
        gClock->SelectParent(0);
        gClock->Off();
    }
    gSelection.enabled = false;
}

u32 DRV_LDC_DevClkGetRate() {
    return gSelection.rate;
}

bool DRV_LDC_DevClkGetEnable() {
    return gSelection.enabled;
}

void DRV_LDC_ModulePreSetClkRate(u32 rate) {
    m_u32PreSetLdcClkRate = static_cast<s32>(rate);
}

void DRV_LDC_ModulePreSetClkIdx(s32 index) {
    m_s32PreSetLdcClkIdx = index;
}

}  // namespace vemo::ldc
