/*
 * The chip model under a program of one's own, in C: every block of the chip that does more than keep its registers,
 * and the module loaded on it. docs/program.md says how to build and run such a program.
 *
 *     VemoModelLoad();
 *     ...exported calls; CamOsMsSleep where time has to pass...
 *     return VemoModelUnload();
 */
#ifndef VEMO_MODEL_H
#define VEMO_MODEL_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Powers the chip model and loads the module, as insmod does on a board. Once in a program. */
void VemoModelLoad(void);
/*
 * Unloads the module, and checks that neither it nor the program kept memory, an interrupt line, a node or a thread.
 * A fault, here or at any time before, ends the program with a message; so this answers 0, for main to return.
 */
int VemoModelUnload(void);

/*
 * All that playback DMA channel 2 or 3 (see vemo/audio.h) has taken from its ring since the load, in order: the ring's
 * interleaved frames, also where the writes were planar.
 */
size_t VemoModelPlayed(u32 channel, const u8** bytes);

/*
 * The quantised coefficients that JPEG decoder engine 0 or 1 recovered from the picture that it was last started on:
 * 64 for each block, in zig-zag order, MCU by MCU, each MCU with its luma blocks and then Cb and Cr. The luma blocks
 * of an MCU come as the scan has them, row by row and left to right in each. A block's first coefficient is its DC
 * value itself, the predictions already added, not the difference that the stream codes. Answers the number of
 * blocks; 0 before a start.
 *
 * Only a start that reached the engine counts. A picture that VEMO_JPD_StartDecodeOneFrame refused before it started
 * the engine (any error code but 0x5566) leaves the blocks of the picture before; one that failed in the engine gives
 * the blocks recovered before the fault.
 */
size_t VemoModelJpegBlocks(u32 engine, const s16** coefficients);

VEMO_END_DECLS

#endif
