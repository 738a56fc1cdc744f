/*
 * The heap of the chip's 128 KB of on-chip memory (IMI). It deals in byte offsets, which the caller programs into its
 * engine; it neither maps nor touches the memory. The only bank is 0. It needs no set-up call, and every function may
 * sleep.
 */
#ifndef VEMO_IMI_H
#define VEMO_IMI_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum ImiHeapResult {
    kImiHeapOk = 0,
    kImiHeapNoMemory = -1,
    kImiHeapTooManyBlocks = -2,
    kImiHeapNotAllocated = -4,
};

/*
 * Takes `size` bytes from the lowest free block that holds them and stores their offset. Gives kImiHeapNoMemory, and
 * stores 0, for size 0, another bank or when no block is large enough. Gives kImiHeapTooManyBlocks, and stores nothing,
 * when the bank is already cut into 17 blocks and none fits exactly.
 */
s32 ImiHeapMalloc(u32 bank, u32 size, u32* offset);

/* Gives back the block that starts at `offset`; kImiHeapNotAllocated when there is none. */
s32 ImiHeapFree(u32 bank, u32 offset);

/* Gives the size of the largest free block in bytes. */
u32 ImiHeapQueryMaxFree(u32 bank);

VEMO_END_DECLS

#endif
