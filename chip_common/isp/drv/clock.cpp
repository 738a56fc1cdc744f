#include "isp/drv/clock.h"

#include <vemo/isp.h>

#include <algorithm>
#include <array>

#include "base/clock.h"
#include "isp/hal/clock_generator.h"
#include "isp/log.h"

extern "C" {
constinit u32 g_u32PreSetClkRate = 0;  // 0: none
constinit s32 g_s32PreSetClkIdx = -1;  // -1: none
}

namespace vemo::isp {
namespace {

constexpr s32 kNoIndex = -1;

// The rates are those of the clock's parents.
struct Selection {
    std::array<u32, kIspClockRates> rates{};
    u32 count = 0;
    u32 index = 0;
    u32 rate = 0;
};

constinit CamPlatformDevice* gDevice = nullptr;
constinit Slot<Clock> gClock;  // empty while suspended
constinit Selection gSelection;

DeviceNode DrvIspModuleGetOfNode(CamPlatformDevice* device) {
    return device != nullptr ? DeviceNode(device) : DeviceNode();
}

void DrvIspModuleInitClk(CamPlatformDevice* device, u32 count) {
    gSelection = {.count = count};
    Clock& clock = gClock.Emplace(DrvIspModuleGetOfNode(device), 0);
    if (!clock) {
        ISP_ERROR("[%s] of_clk_get [%d] wrong\n", __func__, 0);
        return;
    }
    for (u32 index = 0; index < count; ++index) {
        const std::optional<u32> rate = clock.ParentRate(index);
        if (!rate) {
            ISP_ERROR("[%s] CamClkGetParentByIndex [%d] wrong\n", __func__, index);
            return;
        }
        gSelection.rates[index] = *rate;
        ISP_DEBUG("[%s] init clock [%d] ok [%d] Hz\n", __func__, index, *rate);
    }
}

void DrvIspModuleDeInitClk() {
    gClock.Reset();
    gSelection = {};
}

bool HasClock() {
    return gClock && *gClock;
}

void Select(CamPlatformDevice* device, u32 index, const char* caller) {
    gSelection.index = index;
    gSelection.rate = gSelection.rates[index];
    if (device == nullptr) {
        DrvIsp_SetClockRate(gSelection.rate);
    } else if (HasClock()) {
        ISP_DEBUG("[%s] set clock [%d] ok [%d] Hz\n", caller, index, gSelection.rate);
        gClock->SelectParent(index);
        gClock->SetRate(gSelection.rate);
        gClock->On();
    }
}

void DrvIspModuleSetClkByIndex(CamPlatformDevice* device, s32 index) {
    if (gSelection.count == 0) {
        gSelection.count = DrvIsp_GetSupportClockNum();
    }
    if (static_cast<u32>(index) >= gSelection.count) {
        ISP_ERROR("[%s] clock idx [%d] over max [%d]\n", __func__, index, gSelection.count);
        return;
    }
    Select(device, index, __func__);
}

void DrvIspModuleClkInit() {
    DrvIspModuleInitClk(gDevice, kIspClockRates);
    if (const u32 rate = g_u32PreSetClkRate; rate != 0) {
        ISP_DEBUG("[%s] Use Preset Rate [%d]\n", __func__, rate);
        DrvIspModuleSetClkRate(gDevice, rate);
    } else if (const s32 index = g_s32PreSetClkIdx; index != kNoIndex) {
        ISP_DEBUG("[%s] Use Preset Idx [%d]\n", __func__, index);
        DrvIspModuleSetClkByIndex(gDevice, index);
    } else {
        ISP_DEBUG("[%s] Use Default Clk [%d]\n", __func__, DrvIsp_GetDefaultClock(nullptr));
        DrvIspModuleSetClkRate(gDevice, DrvIsp_GetDefaultClock(nullptr));
    }
}

void DrvIspModuleClkDeInit() {
    DrvIspModuleCloseClk(gDevice);
    DrvIspModuleDeInitClk();
}

void DrvIspModulePreSetClkIdx(s32 index) {
    g_s32PreSetClkIdx = index;
}

s32 DrvIspModuleGetClkIndex() {
    if (g_s32PreSetClkIdx != kNoIndex) {
        return g_s32PreSetClkIdx;
    }
    u32 index = gSelection.index;
    if (g_u32PreSetClkRate == 0) {
        DrvIsp_GetDefaultClock(&index);
    }
    return static_cast<s32>(index);
}

}  // namespace

bool DrvIspModuleSetClkRate(CamPlatformDevice* device, u32 rate, Printer printer) {
    const std::span rates = std::span(gSelection.rates).first(gSelection.count);
    const auto found = std::ranges::find(rates, rate);
    if (found == rates.end()) {
        ISP_LOG_THROUGH(printer, kIspLogError, "[%s] Can't find clock idx, desired rate [%d] Hz\n", __func__, rate);
        return false;
    }
    Select(device, found - rates.begin(), __func__);
    return true;
}

void DrvIspModuleCloseClk(CamPlatformDevice* device) {
    if (!DrvIspModuleGetOfNode(device)) {
        DrvIsp_SetClockRate(0);
    } else if (HasClock()) {
        ISP_DEBUG("[%s] close clock [%d] ok\n", __func__, gSelection.index);
        gClock->SelectParent(0);
        gClock->Off();
    }
}

void DrvIspModulePreSetClkRate(u32 rate) {
    g_u32PreSetClkRate = rate;
}

u32 DrvIspModuleGetClkRate() {
    const bool preset = g_u32PreSetClkRate != 0 || g_s32PreSetClkIdx != kNoIndex;
    return preset ? gSelection.rate : DrvIsp_GetDefaultClock(nullptr);
}

void IspClkGenInit(CamPlatformDevice* device, s32 index) {
    gDevice = device;
    DrvIspModulePreSetClkIdx(index);
    DrvIspModuleClkInit();
}

void IspClkGenDeinit() {
    DrvIspModuleClkDeInit();
    gDevice = nullptr;
}

void Isp_Clock_Suspend() {
    if (!gClock) {
        ISP_INFO("ISP clock suspend state already!!!\n");
        return;
    }
    DrvIspModuleClkDeInit();
}

void Isp_Clock_Resume() {
    if (gClock) {
        ISP_INFO("ISP clock resume state already!!!\n");
        return;
    }
    DrvIspModulePreSetClkIdx(DrvIspModuleGetClkIndex());
    DrvIspModuleClkInit();
}

}  // namespace vemo::isp
