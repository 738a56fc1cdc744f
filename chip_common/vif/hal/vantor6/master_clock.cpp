#include <algorithm>
#include <array>

#include "vif/hal/log.h"
#include "vif/hal/pads.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {
namespace {

// A rate's position is its code.
constexpr std::array<u32, 12> kMclkRatesKhz = {27000, 72000, 61700, 54000, 48000, 43200,
                                               36000, 24000, 21600, 12000, 5400,  kOptionalMclkKhz};

constexpr Field<> kSharedSensorClock{At(0x62), {0, 3}};
constexpr std::array<Field<>, kVifPadCount> kMclk = {
    {{At(0x62), {8, 13}}, {At(0x65), {8, 13}}, {At(0x65), {0, 5}}, {At(0x66), {8, 13}}}};
constexpr Field<> kIspClock{At(0x61), {8, 12}};

constexpr u32 ClockSetting(u32 source, bool gated) {
    constexpr Bits kGate = Bit(0);
    constexpr Bits kSource{2, 5};
    return kSource.Put(source) | kGate.Put(gated);
}

constinit std::array<u8, kVifPadCount> g_VifMclkSupport_37125{};

bool IsOptionalRate(u32 rateKhz) {
    if (rateKhz != kOptionalMclkKhz) {
        VIF_DEBUG("[VIF] Invalid VIF MCLK.");
    }
    return rateKhz == kOptionalMclkKhz;
}

}  // namespace

void HalVifSetMCLKSupport(u32 pad, u32 rateKhz, u8 supported) {
    if (pad < kVifPadCount && IsOptionalRate(rateKhz)) {
        g_VifMclkSupport_37125[pad] = supported;
    }
}

int HalVifGetMCLKSupport(u32 pad, u32 rateKhz) {
    return pad < kVifPadCount && IsOptionalRate(rateKhz) && g_VifMclkSupport_37125[pad] != 0 ? 0 : -1;
}

int HalVif_ConvertMCLK(u32 rateKhz, u32* code) {
    const auto* rate = std::ranges::find(kMclkRatesKhz, rateKhz);
    const bool known = rate != kMclkRatesKhz.end();
    *code = known ? static_cast<u32>(rate - kMclkRatesKhz.begin()) : 0;
    return known ? 0 : -1;
}

int HalVif_SetMCLK(u32 pad, bool gated, u32 rateKhz) {
    u32 code = 0;
    const int result = HalVif_ConvertMCLK(rateKhz, &code);
    kClockGeneratorBank.Set(kSharedSensorClock, 0);
    if (pad >= kVifPadCount) {
        VIF_DEBUG("[VIF] Invalid VIF group for MCLK.");
        return -1;
    }
    kClockGeneratorBank.Set(kMclk[pad], ClockSetting(code, gated || result != 0));
    return result;
}

int HalVif_QueryMCLK(u32 pad, u32 rateKhz) {
    u32 code = 0;
    return rateKhz == kOptionalMclkKhz ? HalVifGetMCLKSupport(pad, rateKhz) : HalVif_ConvertMCLK(rateKhz, &code);
}

void HalVif_SetMCLK_Ext(u32 /*pad*/, u32 setting) {
    constexpr u32 kBuiltInSetting = 2;
    if (setting > kLastExternalMclkSetting) {
        VIF_WARN("[VIF] Invalid MCLK Setting for channel for BT656");
    } else if (setting != kBuiltInSetting) {
        VIF_DEBUG("un-implement!\n");
    }
}

void HalVif_IspClkCtrl(u32 select, bool enable, u32 reportedRate) {
    kClockGeneratorBank.Set(kIspClock, ClockSetting(select, !enable));
    CamOsPrintf("%s ISP_CLK:%d\n", __func__, reportedRate);
}

}  // namespace vemo::vif
