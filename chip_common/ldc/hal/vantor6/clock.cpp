#include "ldc/hal/clock.h"

#include "base/page_writer.h"
#include "ldc/hal/log.h"
#include "ldc/hal/vantor6/image.h"

namespace vemo::ldc {
namespace {

// By the value that selects each.
constexpr std::array<u32, HAL_LDC_GetSupportClockNum()> kRates{
    480'000'000, 432'000'000, 384'000'000, 320'000'000, 288'000'000, 216'000'000, 86'000'000,
};
constexpr u32 kOverdriveSelect = 0;
constexpr u32 kUsualSelect = 1;

// The image is held but passed by, so that a probe of the debug bus does not write the register meanwhile.
void SetDivider(Field<> divider, u32 sixteenths) {
    const Image image;
    Hardware().Set(divider, sixteenths);
}

}  // namespace

u32 HAL_LDC_GetClockRateByIdx(u32 index) {
    return index < kRates.size() ? kRates[index] : 0;
}

u32 HAL_LDC_GetDefaultClockRateHz(bool overdriven) {
    return kRates[overdriven ? kOverdriveSelect : kUsualSelect];
}

void HAL_LDC_SetClockRate(u32 rate) {
    if (rate == 0) {
        HAL_LDC_SetClockOnOff(false);
        return;
    }
    const auto found = std::ranges::find(kRates, rate);
    kChip.Set(chip::kClockSelect, found != kRates.end() ? static_cast<u32>(found - kRates.begin()) : kUsualSelect);
}

void HAL_LDC_SetClockOnOff(bool on) {
    kChip.Set(chip::kClockGated, !on);
}

void HAL_LDC_ShowAllClock() {
    for (u32 index = 0; index < kRates.size(); ++index) {
        LDC_NOTICE("Clock Idx [%d] Val [%d] Hz", index, HAL_LDC_GetClockRateByIdx(index));
    }
}

void HAL_LDC_SetWorkingClockDiv(u32 sixteenths) {
    SetDivider(core::kWorkingDivider, sixteenths);
}

void HAL_LDC_SetIdleClockDiv(u32 sixteenths) {
    SetDivider(core::kIdleDivider, sixteenths);
}

// In two messages, each within the length of a kernel log line, so that the rate limit passes whole halves.
void HAL_LDC_ShowAllClockDiv(Printer printer) {
    constexpr const char* kLine = VEMO_YELLOW("[%s @ %d] ClockDiv Idx [%d] %s\r\n");
    constexpr u32 kHalf = (core::kAlwaysOn + 1) / 2;
    for (const u32 first : {0u, kHalf}) {
        OneMessage<80 * kHalf> list;
        for (u32 divider = first; divider < first + kHalf; ++divider) {
            const char* meaning = divider == 0 ? "No Clock" : divider == core::kAlwaysOn ? "Always On" : "n/16 Clocks";
            list.Printf(kLine, __func__, __LINE__, divider, meaning);
        }
        VEMO_PRINT(printer, VEMO_WARNING "%s", list.CStr());
    }
}

}  // namespace vemo::ldc
