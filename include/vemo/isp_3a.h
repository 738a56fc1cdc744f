/* The ISP driver's statistics buffers and windows. <vemo/isp.h> has the call order and the common rules. */
#ifndef VEMO_ISP_3A_H
#define VEMO_ISP_3A_H

#include <vemo/isp_config.h>
#include <vemo/isp_handle.h>
#include <vemo/isp_stats.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Buffers. Addresses are rounded up to kIspStatsAlignment. */

/* Returns the bytes of one IspStatsBuffer. */
u32 DrvIsp_HWBufferAllocSize(void);

/* Binds the buffer that the next frames' statistics go to. */
s32 DrvIsp_HWBufferAssign(IspDrvHandle* handle, BusAddr dmaAddr, void* cpuAddr);

/* Gives the areas of the bound buffer. Fails for null. */
s32 DrvIsp_GetStatisBufInfo(IspDrvHandle* handle, IspStatisBufInfo* info);

/* Gives the areas of the buffer at `base`; all are null until some buffer is bound. Fails for a null record. */
s32 DrvIsp_BufferPtrAssign(IspDrvHandle* handle, void* base, IspStatisBufInfo* info);

/* Copies the data of each area of the bound buffer to its destination. Fails for null. */
s32 DrvIsp_CopyStatisBufInfo(IspDrvHandle* handle, const IspStatisBufInfo* destinations);

/* Sends the AWB statistics to the bound buffer's HDR area for pipe 0, else to its normal one. Fails without a buffer.
 */
s32 DrvIsp_AWB_SwitchHwBuffForHdrPipe(IspDrvHandle* handle, u32 pipe);

/* These pick the memory unit of the statistics and table DMAs, which this chip takes from the address. */
s32 DrvIsp_StatisticsMloadMiuSel(IspDrvHandle* handle, u32 miu);
s32 DrvIsp_Statistics1MiuSel(IspDrvHandle* handle, u32 miu);

/* Set-up */

/* Sets up every engine for a channel. A window that is refused does not stop the others. Fails if not open. */
s32 DrvIsp_3A_StatisticConfig(IspDrvHandle* handle, Isp3AStatsConfig* config);

/* Switches all statistics off. */
s32 DrvIsp_3A_StatisticDisable(IspDrvHandle* handle);

/* Centres the 32 x 32 grid in `window`, which must be at least 320 x 256 and lie inside `image`. */
s32 DrvIsp_SetAeWin(IspDrvHandle* handle, const IspAeWinParam* param, const IspRect* window, const IspRect* image);

/* The same for AWB: at least 60 x 40, in at most 128 x 90 blocks. Counts that had to be lowered are written back. */
s32 DrvIsp_SetAwbWin(IspDrvHandle* handle, IspAwbWinParam* param, const IspRect* window, const IspRect* image);

/* Moves AWB to another IspStatsSource and sets its window again. Fails if not open. */
s32 DrvIsp_AWB_StatisticConfigHDR(IspDrvHandle* handle, Isp3AStatsConfig* config, u32 source);

/* AWB's switch, and its IspStatsSource (2 to 6). */
s32 DrvIsp_AWB_StatsEnable(IspDrvHandle* handle, u32 enable);
s32 DrvIsp_AWB_GetStatsEnable(IspDrvHandle* handle, u8* enabled);
s32 DrvIsp_AWB_SourceSelect(IspDrvHandle* handle, u32 source);
s32 DrvIsp_AWB_GetSourceSelect(IspDrvHandle* handle, u32* source);

/* Lays the histogram grid over an image of at least 120 x 5. Gives the grid, and the window that covers all of it. */
s32 DrvIsp_SetHistoAttr(IspDrvHandle* handle, u32 width, u32 height, IspHistoAttr* attr, IspHistoWindow* window);

/* The window of histogram 0 or 1; null does nothing. The getter gives each count less one, as the registers hold it. */
s32 DrvIsp_SetHistoWins(IspDrvHandle* handle, const IspHistoWindow* window, u32 histogram);
s32 DrvIsp_GetHistoWins(IspDrvHandle* handle, IspHistoWindow* window, u32 histogram);

/* Auto-focus */

/* Sets window 0 to 15, in pixels, clipped to an image of that size. Fails when a start lies beyond its end. */
s32 DrvIsp_SetAfWin(IspDrvHandle* handle, const IspAfWindow* window, u32 index, u32 width, u32 height);

/* Gives it back in pairs of pixels; null does nothing. */
s32 DrvIsp_GetAfWin(IspDrvHandle* handle, IspAfWindow* window, u32 index);

/* See IspAfWindowConfig. Mode 1 fails with a count of 0. */
s32 DrvIsp_SetAfROIMode(IspDrvHandle* handle, u16 mode, u16 count);
s32 DrvIsp_GetAfROIMode(IspDrvHandle* handle, u16* mode, u16* count);

/* The luma weights. */
s32 DrvIsp_SetAfYParam(IspDrvHandle* handle, u8 r, u8 g, u8 b);
s32 DrvIsp_GetAfYParam(IspDrvHandle* handle, u8* r, u8* g, u8* b);

/* The IspStatsSource (2 to 7). */
s32 DrvIsp_SetAfSource(IspDrvHandle* handle, const u8* source);
s32 DrvIsp_GetAfSource(IspDrvHandle* handle, u8* source);

/* The filter blocks; null fails. The luma map and the luminance-dependent gain are not read back. */
s32 DrvIsp_SetAfFilterAttr(IspDrvHandle* handle, const IspAfFilterAttr* attr);
s32 DrvIsp_GetAfFilterAttr(IspDrvHandle* handle, IspAfFilterAttr* attr);
s32 DrvIsp_SetAfFilterSq(IspDrvHandle* handle, const IspAfFilterSq* square);
s32 DrvIsp_GetAfFilterSq(IspDrvHandle* handle, IspAfFilterSq* square);
s32 DrvIsp_SetAfPreFilter(IspDrvHandle* handle, const IspAfPreFilter* filter);
s32 DrvIsp_GetAfPreFilter(IspDrvHandle* handle, IspAfPreFilter* filter);
s32 DrvIsp_SetAfYMap(IspDrvHandle* handle, const IspAfYMap* map);
s32 DrvIsp_GetAfYMap(IspDrvHandle* handle, IspAfYMap* map);
s32 DrvIsp_SetAfLdg(IspDrvHandle* handle, const IspAfLdg* ldg);
s32 DrvIsp_GetAfLdg(IspDrvHandle* handle, IspAfLdg* ldg);

VEMO_END_DECLS

#endif
