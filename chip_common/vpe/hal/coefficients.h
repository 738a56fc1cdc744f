// A polyphase filter as the scaler's coefficient memory holds it: a row of taps for each of 64 phases.
#pragma once

#include <vemo/types.h>

#include <array>

namespace vemo::vpe {

constexpr u32 kFilterPhases = 64;

// A 40-bit word, lowest byte first.
using CoefficientRow = std::array<u8, 5>;
using CoefficientSet = std::array<CoefficientRow, kFilterPhases>;

}  // namespace vemo::vpe
