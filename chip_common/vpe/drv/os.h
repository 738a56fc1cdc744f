// The part of the operating-system helpers that is not exported.
#pragma once

#include <vemo/scaler_support.h>

namespace vemo::vpe {

// With null callbacks, contiguous memory comes from the platform.
void DrvSclOsKeepAllocFunction(const SclMemAllocatorCallbacks& allocator);

}  // namespace vemo::vpe
