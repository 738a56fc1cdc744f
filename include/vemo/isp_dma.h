/*
 * The ISP driver's DMAs: sixteen that store raw frames, two that fetch them, and the external output.
 * <vemo/isp.h> has the call order and the common rules.
 *
 * An id above 15 means engine 0. Addresses are multiples of 16, and one with bit 31 set is refused: the memory unit
 * is picked apart from it.
 */
#ifndef VEMO_ISP_DMA_H
#define VEMO_ISP_DMA_H

#include <vemo/isp_config.h>
#include <vemo/isp_handle.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Raw store */

/* Sets a write DMA up and enables it. For an unknown precision it fails and leaves the DMA off. */
s32 DrvIsp_RawStorePipeConfig(IspDrvHandle* handle, u32 id, IspRawStoreConfig* config);

/* Disables it and restores its default bus requests. */
s32 DrvIsp_RawStorePipeDisable(IspDrvHandle* handle, u32 id);

/* Moves a running store to another buffer and format. `compress` applies to 10 and 12 bits. */
s32 DrvIsp_RawStorePitchAddrConfig(IspDrvHandle* handle, u32 id, u32 pack, u32 width, u32 height, u32 precision,
                                   BusAddr address, u32 compress, u32 frameIndexMode);

/* Sets the address of the next frame. */
s32 DrvIsp_RawStorePipeUpdateAddr(IspDrvHandle* handle, u32 id, BusAddr address);

/* Arms the DMA for one frame. */
s32 DrvIsp_RawStorePipeTrigger(IspDrvHandle* handle, u32 id);

/* Picks memory unit 0 to 3. */
s32 DrvIsp_WdmaMiuSel(IspDrvHandle* handle, u32 id, u32 miu);

/* In frame-index mode the DMA alternates between addresses 0 and 1. */
s32 DrvIsp_WdmaSetFrameIndexMode(IspDrvHandle* handle, u32 id, u32 enable);
s32 DrvIsp_WdmaUpdateBaseAddrEx(IspDrvHandle* handle, u32 id, BusAddr address, u32 index);

/* Gives the request threshold and burst length that suit the board's DRAM, and returns its id. Needs no handle. */
u32 DrvIsp_WDMA_GetMiuReqParam(u32 node, u32 frameIndexMode, u32 compress, u8* threshold, u8* burst);

/* Raw fetch */

/* Sets a read DMA and its pipe's format up, and enables it. Fails if not open, or for a four-pixel precision. */
s32 DrvIsp_RawFetchPipeConfig(IspDrvHandle* handle, u32 id, const IspRawFetchConfig* config);

/* Disables it and returns the pipe to its live input. */
s32 DrvIsp_RawFetchPipeDisable(IspDrvHandle* handle, u32 id);

/*
 * Moves a running fetch to another buffer and format. With `ring` the buffer holds a quarter of the frame. `pitch` is
 * in bytes, as in IspRawFetchConfig.
 */
s32 DrvIsp_RawFetchPitchAddrConfig(IspDrvHandle* handle, u32 id, u32 width, u32 height, u32 precision, BusAddr address,
                                   u32 compress, u32 ring, u32 pitch, u32 lead);

/* Sets the address of the next frame. */
s32 DrvIsp_RawFetchPipeUpdateAddr(IspDrvHandle* handle, u32 id, BusAddr address);

/* Fetches one frame. */
s32 DrvIsp_RawFetchPipeTrigger(IspDrvHandle* handle, u32 id);

/* As their write twins. A threshold or burst of 0 asks to keep the present one. */
s32 DrvIsp_RdmaMiuSel(IspDrvHandle* handle, u32 id, u32 miu);
s32 DrvIsp_RdmaSetFrameIndexMode(IspDrvHandle* handle, u32 id, u32 enable);
s32 DrvIsp_RdmaUpdateBaseAddrEx(IspDrvHandle* handle, u32 id, BusAddr address, u32 index);
u32 DrvIsp_RDMA_GetMiuReqParam(u32 width, u32 height, u8* threshold, u8* burst);

/* Resets read DMA 0 and 3DNR, to recover from a fetch that was cut short. */
s32 DrvIsp_DMA_ResetRdmaTrigger(IspDrvHandle* handle);

/* Rings and compression */

/* Lets the fetch chase the store through a ring of `lastLine` + 1 lines. */
s32 DrvIsp_DMA_RingBufferEnable(IspDrvHandle* handle, u32 id, u32 enable);
s32 DrvIsp_DMA_RingBufferSetSize(IspDrvHandle* handle, u32 id, u32 lastLine);

/* Makes the settings of both read DMAs wait for the next frame, whatever the id. */
s32 DrvIsp_DMA_DoubleBuffEnable(IspDrvHandle* handle, u32 id, u32 enable);

/* 0 gives each of the first four write DMAs its own FIFO; anything else arranges them for HDR. */
s32 DrvIsp_DMA_WdmaFifoConfig(IspDrvHandle* handle, u32 mode);

/* Switches compression off on write DMAs 0 to 3, unless `precision` is the compressed one. */
s32 DrvIsp_DMA_FbcInit(IspDrvHandle* handle, u32 precision);

/* Compression of a write DMA, and the v-sync (0 to 3) that all of them follow. */
s32 DrvIsp_DMA_FbcEnable(IspDrvHandle* handle, u32 id, u32 enable);
s32 DrvIsp_DMA_FbcVsyncSelection(IspDrvHandle* handle, u32 selection);

/* Decompression of read DMA 0 or 1, and its line width in pixels. */
s32 DrvIsp_DMA_FbdEnable(IspDrvHandle* handle, u32 id, u32 enable);
s32 DrvIsp_DMA_FbdFrameWidth(IspDrvHandle* handle, u32 id, u32 width);

/* Does nothing: this chip has no common compression switch. */
s32 DrvIsp_DMA_CompressEnable(IspDrvHandle* handle, u32 enable);

/* External output */

/* Sets the output up and starts it. The YUV kind has an engine of its own; the others borrow write DMA 7. */
s32 DrvIsp_ExtWdmaActConfig(IspDrvHandle* handle, IspExtWdmaConfig config);

/* Stops the output of an IspExtWdmaKind. With `direct` the CPU does it at once, past any installed writer. */
s32 DrvIsp_ExtWdmaActDisable(IspDrvHandle* handle, u32 kind, u32 direct);

/* Returns 1 while the YUV output is enabled or in the middle of a frame. */
u32 DrvIsp_IsExtWdmaActEnable(IspDrvHandle* handle);

/* Whether the chip has the YUV engine (1), and a second external DMA (0). These need no handle. */
u32 DrvIsp_IsExtWdma420(void);
u32 DrvIsp_IsExtWdma2(void);

VEMO_END_DECLS

#endif
