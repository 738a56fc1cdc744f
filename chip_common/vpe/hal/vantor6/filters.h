// Which coefficients each port's SRAM holds, and the writes that load others.
#pragma once

#include "vpe/hal/context.h"
#include "vpe/hal/vantor6/filter_tables.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {

// Between these factors, 0.8 and 1.63, the scaler's fixed filter is good enough.
constexpr u32 kNearUnityFrom = 0xCCCCC;
constexpr u32 kNearUnityUpTo = 0x1A2222;

constexpr const hvsp::Axis& AxisOf(Direction direction) {
    return direction == Direction::Vertical ? hvsp::kVertical : hvsp::kHorizontal;
}

struct UserFilter {
    bool forced;
    bool enlarging;
    // Owned; null once it has been loaded.
    CoefficientSet* table;
};

const UserFilter& UserFilterOf(u32 port, Direction direction);
PerDirection<FilterType> LoadedFilters(u32 port);

// Picks the filter that the port's next frame is to have.
void _HalSclHvspSetFilterDynamic(const HalPort& port, Direction direction, u32 factor);
// Sends the port's wanted filters with its frame, unless they are loaded.
void _HalSclHwUpdateHvspTbl(const HalPort& port);
// Says that the frame has got through; until then, later frames send those filters again.
void ConfirmFilters(const HalPort& port);

// Records the writes that load a filter, once for all ports. Needs the buffered access mode.
void HalSclHwSetHvspSRAMTbl(FilterType type);
// Fills every SRAM by the CPU, and uses up the user's tables.
void LoadAllSrams();
void ForgetSramContents();

}  // namespace vemo::vpe
