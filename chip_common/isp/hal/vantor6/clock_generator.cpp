#include "isp/hal/clock_generator.h"

#include "base/time.h"
#include "isp/hal/vantor6/fields.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

constexpr Bank kGenerators = Bank::Number(0x1038);
constexpr Flag kGated{Offset(0xC2), Bit(8)};
constexpr Flag kInverted{Offset(0xC2), Bit(9)};
constexpr Field<> kRateIndex{Offset(0xC2), Bits{10, 12}};

constexpr u32 kRatesHz[kIspClockRates] = {480'000'000, 432'000'000, 384'000'000, 320'000'000,
                                          240'000'000, 216'000'000, 172'800'000, 72'000'000};
constexpr u32 kDefaultIndex = 1;
constexpr u32 kGeneratorCount = 3;  // the other two have nothing to program

}  // namespace

u32 HalIspGetSupportClockNum() {
    return kIspClockRates;
}

u32 HalIspGetClockRateByIdx(u32 index) {
    return index < kIspClockRates ? kRatesHz[index] : 0;
}

u32 HalIspGetDefaultClock(u32* index) {
    if (index != nullptr) {
        *index = kDefaultIndex;
    }
    return kRatesHz[kDefaultIndex];
}

s32 HalIspClkgenToId(u32 value) {
    if (value < kIspClockRates) {
        return static_cast<s32>(value);
    }
    const u32 megahertz = value >= kHzPerMhz ? value / kHzPerMhz : value;
    for (u32 index = 0; index < kIspClockRates; ++index) {
        if (kRatesHz[index] / kHzPerMhz == megahertz) {
            return static_cast<s32>(index);
        }
    }
    return -1;
}

s32 HalIspSetClockRate(u32 rate) {
    const u32* found = std::ranges::find(kRatesHz, rate);
    const u32 index = found != std::end(kRatesHz) ? found - kRatesHz : 0;
    return HalClkgenCtrl(kIspClockGenerator, index, rate != 0);
}

s32 HalClkgenCtrl(u32 generator, u32 index, bool enable) {
    ISP_DEBUG("pclkgen_cfg: 0x%X\n", CpuAddress(kGenerators.Address()));
    if (generator == kIspClockGenerator) {
        kGenerators.Set(kGated(!enable) | kInverted(false) | kRateIndex(index));
    }
    return generator < kGeneratorCount ? 0 : -1;
}

s32 HalClkgenGetFreq(u32 generator, u32& megahertz, bool& enabled) {
    if (generator != kIspClockGenerator) {
        return -1;
    }
    enabled = !kGenerators.Get(kGated);
    megahertz = kRatesHz[kGenerators.Get(kRateIndex)] / kHzPerMhz;
    return 0;
}

}  // namespace vemo::isp
