// The exports of the on-chip memory heap.
#include <platform/os.h>

#include "base/sync.h"
#include "imi/drv/block_list.h"

namespace vemo::imi {
namespace {

constexpr u32 kOnlyBank = 0;
constexpr u32 kBankBytes = 128 * 1024;

constinit Mutex gLock;
constinit BlockList gBlocks(kBankBytes);

}  // namespace

extern "C" {

s32 ImiHeapMalloc(u32 bank, u32 size, u32* offset) {
    const Guard guard(gLock);
    const ImiHeapResult result = bank == kOnlyBank ? gBlocks.Allocate(size, *offset) : kImiHeapNoMemory;
    if (result == kImiHeapNoMemory) {
        *offset = 0;
    } else if (result == kImiHeapTooManyBlocks) {
        CamOsPrintf("IMI Heap: Reach Max Allocate Block Limit\n");
    }
    return result;
}

s32 ImiHeapFree(u32 bank, u32 offset) {
    const Guard guard(gLock);
    return bank == kOnlyBank ? gBlocks.Free(offset) : kImiHeapNotAllocated;
}

u32 ImiHeapQueryMaxFree(u32 bank) {
    const Guard guard(gLock);
    return bank == kOnlyBank ? gBlocks.LargestFree() : 0;
}

}  // extern "C"

}  // namespace vemo::imi
