#pragma once

#include <optional>

#include "isp/hal/vantor6/banks.h"
#include "ispscl/hal/units.h"

namespace vemo::ispscl {

struct IspSclHalHandle : isp::IspBanks<CpuAccess> {
    constexpr IspSclHalHandle() : IspBanks(CpuAccess{}) {}
};

// This block's registers are numbered by byte offset throughout.
constexpr Reg At(u32 offset) {
    return Reg::AtOffset(offset);
}

// The hardware numbers Bayer orders 2 and 3 the other way round.
constexpr std::optional<u32> BayerCode(u32 order) {
    constexpr std::array<u8, 4> kCodes = {0, 1, 3, 2};
    return order < kCodes.size() ? std::optional<u32>(kCodes[order]) : std::nullopt;
}

}  // namespace vemo::ispscl
