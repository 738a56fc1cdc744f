/*
 * Picks the scaler's clock from the rates that the parents of the clock offer. Starting up fetches
 * the clock, reads those rates into gSelection and then applies a preset rate, else a preset
 * index, else the chip's default. SelectRate decides whether a rate is on offer, and the helpers
 * around it rely on their caller to hold gLock. Closing has to come before the deinit, which drops
 * the clock and the rates together.
 */
#include "vpe/drv/clock.h"

#include "base/clock.h"
#include "base/sync.h"
#include "vpe/drv/interface.h"
#include "vpe/drv/module.h"
#include "vpe/hal/clock.h"

namespace {
constexpr s32 kNoIndex = -1;
}

extern "C" {
constinit s32 m_s32PreSetClkIdx = kNoIndex;
constinit u32 m_u32PreSetClkRate = 0;  // 0: none
constinit u32 m_u32IsODLevel = 0;      // not 0: the chip is overdriven, and can run faster
}

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_SYSFS";

struct Selection {
    // Of the clock's parents; 0 where there is none.
    std::array<u32, kFclk1Rates> rates;
    // The parent and rate that SelectRate last accepted; a refused rate leaves both as they were.
    u32 index;
    u32 rate;
};

constinit Mutex gLock;
constinit Slot<Clock> gClock;
constinit Selection gSelection{};

void DrvSclOsInitFclk1() {
    if (!gClock.Emplace(ScalerNode(), 0)) {
        SCL_ERROR("of_clk_get [%d] wrong", 0);
        // An empty slot is how DrvSclOsCloseFclk1 later learns that it must write the selector
        // itself.
        gClock.Reset();
        return;
    }
    for (u32 index = 0; index < kFclk1Rates; ++index) {
        const std::optional<u32> rate = gClock->ParentRate(index);
        if (!rate) {
            SCL_ERROR("CamClkGetParentByIndex [%d] wrong", index);
            // The rates read so far stay usable: a failure at index 1 leaves the rate of parent 0
            // and zeros after it.
            return;
        }
        gSelection.rates[index] = *rate;
        SCL_TRACE_IF(gbDbgMessageLv.module != 0, "init clock [%d] ok [%d] Hz", index, *rate);
    }
}

// There are rates only while there is a clock. A refusal goes through `printer`.
bool SelectRate(u32 rate, Printer printer) {
    const auto found = std::ranges::find(gSelection.rates, rate);
    // Unfilled entries hold 0, so without the first test a rate of 0 would match one of them. Of
    // two parents with equal rates the lower index wins.
    if (rate != 0 && found != gSelection.rates.end()) {
        gSelection.index = found - gSelection.rates.begin();
        gSelection.rate = rate;
        return true;
    }
    if (genScinit == InitState::Initialised) {
        SCL_ERROR_THROUGH(printer, "Can't find clock idx, desired rate [%d] Hz", rate);
    } else {
        SCL_ERROR_THROUGH(printer, "Pre-set clock rate [%d] Hz.", rate);
    }
    return false;
}

void DrvSclOsSetFclk1(u32 rate) {
    if (SelectRate(rate, Printer::kPlain)) {
        SCL_TRACE_IF(gbDbgMessageLv.module != 0, "set clock [%d] ok [%d] Hz", gSelection.index, rate);
        gClock->SelectParent(gSelection.index);
        gClock->SetRate(rate);
        gClock->On();
    }
}

void DrvSclOsSetFclk1ByIndex(u32 index) {
    if (index >= kFclk1Rates) {
        SCL_ERROR("clock idx [%d] over max [%d]", index, kFclk1Rates);
        return;
    }
    DrvSclOsSetFclk1(gSelection.rates[index]);
}

void DrvSclOsCloseFclk1() {
    if (!gClock) {
        HalSclHwSetFclk1Clock(0);
        return;
    }
    SCL_TRACE_IF(gbDbgMessageLv.module != 0, "close clock [%d] ok", gSelection.index);
    // OverrideClock moves the selection without telling the clock framework, so the parent is
    // selected again before the clock goes off.
    gClock->SelectParent(gSelection.index);
    gClock->Off();
}

void DrvSclOsDeInitFclk1() {
    gClock.Reset();
    gSelection = {};
    SCL_TRACE_IF(gbDbgMessageLv.module != 0, "deinit clock ok");
}

u32 DefaultRate() {
    return HalSclHwGetDefaultFclk1Clock(m_u32IsODLevel != 0);
}

}  // namespace

void DrvSclModuleClkInit() {
    constexpr const char* kLogTag = "DRV_SCL_MODULE";
    const Guard guard(gLock);
    DrvSclOsInitFclk1();
    if (m_u32PreSetClkRate != 0) {
        SCL_ERROR("Use Preset Rate [%d]", m_u32PreSetClkRate);
        DrvSclOsSetFclk1(m_u32PreSetClkRate);
    } else if (m_s32PreSetClkIdx != kNoIndex) {
        SCL_ERROR("Use Preset Idx [%d]", m_s32PreSetClkIdx);
        // A negative index other than kNoIndex turns into a huge number here, and the range check
        // refuses it.
        DrvSclOsSetFclk1ByIndex(static_cast<u32>(m_s32PreSetClkIdx));
    } else {
        SCL_ERROR("Use Default Clk [%d]", DefaultRate());
        DrvSclOsSetFclk1(DefaultRate());
    }
}

void DrvSclModuleClkDeInit() {
    const Guard guard(gLock);
    DrvSclOsCloseFclk1();
    DrvSclOsDeInitFclk1();
}

void OverrideClock(u32 rate) {
    const Guard guard(gLock);
    if (rate == 0 || SelectRate(rate, Printer::kLimited)) {
        HalSclHwSetFclk1Clock(rate);
    }
    // Kept even when SelectRate has refused the rate. Before the module starts there are no rates
    // to match, and the preset then takes effect in DrvSclModuleClkInit.
    if (rate != 0) {
        m_u32PreSetClkRate = rate;
    }
}

void ForgetClockPresets() {
    m_s32PreSetClkIdx = kNoIndex;
    m_u32PreSetClkRate = 0;
    m_u32IsODLevel = 0;
}

}  // namespace vemo::vpe

using namespace vemo::vpe;

void DrvSclModuleSetClk(u32 rate) {
    const vemo::Guard guard(gLock);
    DrvSclOsSetFclk1(rate);
}

u32 DrvSclModuleGetClk() {
    if (m_u32PreSetClkRate == 0 && m_s32PreSetClkIdx == kNoIndex) {
        return DefaultRate();
    }
    return genScinit == InitState::Initialised ? gSelection.rate : m_u32PreSetClkRate;
}
