#include "ispalgo/tuning/array_2d.h"

#include <platform/memory.h>

namespace vemo::tuning {

void** Callocate2dArray(u32 rows, u32 columns, u32 elementSize) {
    u32 rowBytes = 0;
    u32 rowAndPointerBytes = 0;
    u32 totalBytes = 0;
    if (__builtin_mul_overflow(columns, elementSize, &rowBytes) ||
        __builtin_add_overflow(rowBytes, sizeof(void*), &rowAndPointerBytes) ||
        __builtin_mul_overflow(rows, rowAndPointerBytes, &totalBytes)) {
        return nullptr;
    }
    auto** array = static_cast<void**>(CamOsMemCalloc(1, totalBytes));
    if (!array) {
        return nullptr;
    }
    u8* firstRow = reinterpret_cast<u8*>(array + rows);
    for (u32 row = 0; row < rows; ++row) {
        array[row] = firstRow + row * rowBytes;
    }
    return array;
}

void Decallocate2dArray(void** array) {
    CamOsMemRelease(static_cast<void*>(array));
}

}  // namespace vemo::tuning
