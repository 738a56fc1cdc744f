// The scaler ports' banks, which hold each port's overlay blender and its covers. The picture processor has none of its
// own and borrows the last port's.
#pragma once

#include <array>

#include <vemo/types.h>

namespace vemo::rgn {

constexpr std::array<u32, 6> kScalerPortBanks = {0x1214, 0x1215, 0x1216, 0x1217, 0x1218, 0x1219};
constexpr u32 kDivpBank = kScalerPortBanks.back();

}  // namespace vemo::rgn
