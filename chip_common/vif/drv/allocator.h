// The VIF's own implementation of the upper layer's allocator table, on contiguous memory.
#pragma once

#include <vemo/allocator.h>

namespace vemo::vif {

/// -1 for a null table.
int DrvVifGetSysMemAlloc(MemAllocatorCallbacks* table);

}  // namespace vemo::vif
