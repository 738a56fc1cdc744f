// The PLL that clocks the IPU.
#include <algorithm>

#include "ipu/hal/ipu.h"
#include "ipu/hal/vantor6/registers.h"

namespace vemo::ipu {
namespace {

// The three bytes of a 24-bit divider, which is about 432 MHz * 2^23 / rate.
struct PllSetting {
    u32 megahertz;
    u8 coarse;
    u8 middle;
    u8 fine;
};

constexpr PllSetting kPllSettings[] = {
    {1200, 0x2E, 0x14, 0x7B}, {1100, 0x32, 0x44, 0xE3}, {1000, 0x37, 0x4B, 0xC7}, {900, 0x3D, 0x70, 0xA4},
    {800, 0x45, 0x1E, 0xB8},  {700, 0x4E, 0xFE, 0x8A},  {600, 0x5C, 0x28, 0xF6},  {500, 0x6E, 0x97, 0x8D},
    {400, 0x8A, 0x3D, 0x71},  {300, 0xB8, 0x51, 0xEB},
};

const PllSetting* FindSetting(u32 megahertz) {
    const auto setting = std::ranges::find(kPllSettings, megahertz, &PllSetting::megahertz);
    return setting != std::end(kPllSettings) ? setting : nullptr;
}

}  // namespace

bool IsKnownFrequency(u32 megahertz) {
    return FindSetting(megahertz) != nullptr;
}

void SetFrequency(u32 megahertz) {
    const PllSetting& setting = *FindSetting(megahertz);
    kChipTop.Set(kPllCoarse, setting.coarse);
    kChipTop.Set(kPllMiddle, setting.middle);
    kChipTop.Set(kPllFine, setting.fine);
}

// Two of the bytes are enough to tell the settings apart.
std::optional<u32> ReadFrequency() {
    const u32 coarse = kChipTop.Get(kPllCoarse);
    const u32 middle = kChipTop.Get(kPllMiddle);
    for (const PllSetting& setting : kPllSettings) {
        if (setting.coarse == coarse && setting.middle == middle) {
            return setting.megahertz;
        }
    }
    return std::nullopt;
}

}  // namespace vemo::ipu
