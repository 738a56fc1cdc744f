#pragma once

#include "base/registers.h"

namespace vemo::csi {

// The receivers' registers are numbered by index throughout.
constexpr Reg At(u32 index) {
    return Reg::AtIndex(index);
}

}  // namespace vemo::csi
