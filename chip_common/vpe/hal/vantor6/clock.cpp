/*
 * Sets the fclk1 rate through one register of the clock generator, where a rate's index in a fixed
 * table is also its source number. The default rate and the debug listing come from the same
 * table.
 */
#include "vpe/hal/clock.h"

#include <algorithm>
#include <array>

#include "base/page_writer.h"
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

constexpr Bank kClockGenerator = Bank::Number(0x1038);
constexpr Flag kStopped = FlagAt(0xC8, 0);
constexpr Flag kInverted = FlagAt(0xC8, 1);
constexpr Field<> kSource = FieldAt(0xC8, {2, 4});

// By source.
constexpr std::array<u32, kFclk1Rates> kRates{480'000'000, 432'000'000, 384'000'000, 320'000'000,
                                              288'000'000, 240'000'000, 172'800'000, 123'400'000};

}  // namespace

void HalSclHwSetFclk1Clock(u32 rate) {
    if (rate == 0) {
        // Rate 0 only sets the stop flag; a later call with a rate clears it in the same write
        // that sets the source.
        kClockGenerator.Set(kStopped, true);
        return;
    }
    const auto found = std::ranges::find(kRates, rate);
    // A rate that is not in the table falls back to source 0, 480 MHz; 384000000 is found at index
    // 2 and gives source 2.
    const u32 source = found != kRates.end() ? found - kRates.begin() : 0;
    kClockGenerator.Set(kSource(source) | kInverted(false) | kStopped(false));
}

u32 HalSclHwGetDefaultFclk1Clock(bool overdrive) {
    return kRates[overdrive ? 0 : 1];
}

void HalSclHwShowAllFclk1Clock() {
    OneMessage<64 * kRates.size()> list;
    for (u32 index = 0; index < kRates.size(); ++index) {
        list.Printf("[%s] Clock Idx [%d] Val [%d]\r\n ", kLogTag, index, kRates[index]);
    }
    VEMO_PRINT_LIMITED(VEMO_DEBUG "%s", list.CStr());
}

}  // namespace vemo::vpe
