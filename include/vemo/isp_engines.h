/*
 * The ISP engines that keep frames or tables in memory: 3DNR, rotation, motion, the noise estimate and WDR.
 * <vemo/isp.h> has the call order and the common rules. This chip has one 3DNR engine, so `engine` is not looked at.
 * Functions without a handle work at any time.
 */
#ifndef VEMO_ISP_ENGINES_H
#define VEMO_ISP_ENGINES_H

#include <vemo/isp_config.h>
#include <vemo/isp_handle.h>
#include <vemo/isp_stats.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* 3DNR */

/* Return the bytes of one reference frame and of the history; 0 for null. */
u32 DrvIsp_3DNR_CalRefBufSize(const IspDnrConfig* config);
u32 DrvIsp_3DNR_CalHistBufSize(const IspDnrConfig* config);

/* Programs the engine without enabling it. Fails for an unknown depth mode. */
s32 DrvIsp_DNREngineInit(IspDrvHandle* handle, u32 engine, const IspDnrConfig* config);

/* Disables it. */
s32 DrvIsp_DNREngineDeInit(IspDrvHandle* handle);

/* Switch the engine, with the spatial filter ahead of it, and its clock. */
s32 DrvIsp_DNREngineEnable(IspDrvHandle* handle, u32 engine, u32 enable);
s32 DrvIsp_DNREngineClockEnable(IspDrvHandle* handle, u32 engine, u32 enable);

/* With `trigger`, marks the next frame as having no reference; without, resets the engine. */
s32 DrvIsp_DNREngineSoftwareResetFor1stFrame(IspDrvHandle* handle, u32 engine, u32 trigger);

/* Picks memory unit 0 to 3 for both directions. */
s32 DrvIsp_DNRMIUSel(IspDrvHandle* handle, u32 engine, u32 miu);

/* Switches the engine's preview path on. */
s32 DrvIsp_3DNR_PV_Enable(IspDrvHandle* handle);

/* Does nothing with one engine. */
s32 DrvIsp_DNREngineParallelMode(IspDrvHandle* handle, u32 enable);

/* On-chip memory */

/* Keeps the HDR line buffer on the chip. That takes effect only for an address within the first megabyte. */
s32 DrvIsp_IMI_Enable(IspDrvHandle* handle, u32 enable, BusAddr address);

/* Return the bytes reserved for it, and the widest line, in pixels, that fits. */
u32 DrvIsp_IMI_ReservedSize(void);
u32 DrvIsp_IMI_GetWidthLimit(void);

/* Rotation and motion */

/* Returns 1 when the IspRotation needs the engine. */
u32 DrvIsp_RotEngineIsEnable(u32 rotation);

/* Sets the direction, and starts or stops the engine as that needs. Fails for an unknown direction or depth. */
s32 DrvIsp_ROTEngineInit(IspDrvHandle* handle, const IspRotConfig* config);

/* Stops it and restores the upright direction. */
s32 DrvIsp_ROTEngineDeInit(IspDrvHandle* handle);

/* Stretches the line blanking so that `lines` lines of `width` pixels take `periodUs`. */
s32 DrvIsp_ROTSetFramePeriod(IspDrvHandle* handle, u32 periodUs, u32 lines, u32 width);

/* Return the read request lengths that suit the board's DRAM. */
u32 DrvIsp_ROT_GetMiuReqNum(void);
u32 DrvIsp_MotionRdmaGetMiuReqNum(void);

/* Returns the bytes of one motion map. */
u32 DrvIsp_MotionCalBufSize(u32 width, u32 height);

/* Programs the motion DMAs when the frame is rotated, and sets the engine's switch. */
s32 DrvIsp_MotionEngineInit(IspDrvHandle* handle, const IspMotionConfig* config);

/* Switches it off. */
s32 DrvIsp_MotionEngineDeInit(IspDrvHandle* handle);

/* Noise estimate and HDR alignment */

/* Return 1, and the bytes of the estimate. */
u32 DrvIsp_NE_IsSupported(void);
u32 DrvIsp_NE_CalBufSize(void);

/* Starts the estimate if `config` asks for it and rotation leaves its DMA free; else stops it. `rot` is not read. */
s32 DrvIsp_NE_EngineInit(IspDrvHandle* handle, const IspRotConfig* rot, const IspNeConfig* config);

/* Stops it. */
s32 DrvIsp_NE_EngineDeInit(IspDrvHandle* handle);

/* Sorts the noise area of a statistics buffer into `statistics`. Fails for null. */
s32 DrvIsp_DNRReadIQNoiseEst(IspDrvHandle* handle, u32 engine, IspNoiseStatistics* statistics, const void* noiseArea);

/* Reads the measured ratios between the two exposures. */
s32 DrvIsp_HDRReadDynamicAlign(IspDrvHandle* handle, u32 engine, u16 samples[ISP_HDR_ALIGN_SAMPLES]);

/* WDR */

/* Switches the block's clock. */
s32 DrvIsp_SetWdrClk(IspDrvHandle* handle, u32 enable);

/* Sets where the block writes the table that MLOAD brings back for the next frame. */
s32 DrvIsp_WDRSetWdrMloadBuffer(IspDrvHandle* handle, BusAddr address);

/* Sets the image size in pixels. */
s32 DrvIsp_WDRSetWdrGlobalSize(IspDrvHandle* handle, u32 width, u32 height);

/* Tells the block that the frames of several channels alternate. */
s32 DrvIsp_WDRMultipleFrameEnable(IspDrvHandle* handle, u32 enable);

/* These do nothing: the register image sizes the local boxes, and there is no table or defog figure to read. */
s32 DrvIsp_WDRSetWdrLocalSize(IspDrvHandle* handle, u32 width, u32 height);
s32 DrvIsp_WDRSetWdrLocalSizeEX(IspDrvHandle* handle, u32 width, u32 height, u32 boxesAcross, u32 boxesDown);
s32 DrvIsp_ReadWDRTbl(IspDrvHandle* handle, void* table, u32 id);
s32 DrvIsp_WDRReadDefogStatic(IspDrvHandle* handle, void* statistics); /* fails for null */

VEMO_END_DECLS

#endif
