// DIVP's device-tree node, with its interrupt and its clock. The node is looked up at the first need.
#pragma once

#include <vemo/types.h>

#include <optional>

namespace vemo::divp {

void DRV_DIVP_OS_Init();
void DRV_DIVP_OS_DeInit();

// Only the node's first clock is DIVP's to switch.
bool DRV_DIVP_OS_ClkOn();
void DRV_DIVP_OS_ClkOff();

std::optional<u32> DRV_DIVP_OS_GetIrqNum();

}  // namespace vemo::divp
