// Two-dimensional arrays whose size is known only at run time. Thread context.
#pragma once

#include <vemo/types.h>

namespace vemo::tuning {

// One zeroed allocation that opens with a pointer to each row, or null when memory is short.
void** Callocate2dArray(u32 rows, u32 columns, u32 elementSize);

// Accepts null.
void Decallocate2dArray(void** array);

}  // namespace vemo::tuning
