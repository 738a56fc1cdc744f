/*
 * The ISP scaler: the bridge between YUV sources and the Bayer ISP. Units 0-7 convert a pipe's YUV 4:2:2 stream to
 * a Bayer mosaic; units 8-15 (scaler paths) also crop and shrink it, for the pipe's port 1. The YUV pipe lets a YUV
 * stream pass the ISP in real time. The VIF sets all of these up for its ports.
 *
 * Call order: the module opens the driver at start-up. Then either DrvIspScl_Yuv2B_Config and
 * DrvIspScl_Yuv2B_Enable, or DrvIspScl_Yuv2B_Settle, which does both without keeping the record.
 *
 * A null `handle` means the one handle there is. Functions run in process context and return 0, or -1 on failure
 * and while the driver is closed, unless they say otherwise. The driver requests its interrupt line when it is probed.
 */
#ifndef VEMO_ISPSCL_H
#define VEMO_ISPSCL_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum { kIspSclConverterCount = 8, kIspSclUnitCount = 16 };

typedef struct IspSclDrvHandle IspSclDrvHandle;

typedef struct IspSclDrvCfg {
    u32 nInWidth;
    u32 nInHeight;
    u32 cropX; /* the crop and the output size apply to scaler paths only */
    u32 cropY;
    u32 cropWidth; /* even, like cropHeight */
    u32 cropHeight;
    u32 nOutWidth; /* at most 960 */
    u32 nOutHeight;
    u32 eBayerId; /* the order of the mosaic, 0-3 */
    u8 swapYc;    /* byte-order swaps of the input */
    u8 swapUv;
} IspSclDrvCfg;
VEMO_ASSERT_OFFSET(IspSclDrvCfg, eBayerId, 32);
VEMO_ASSERT_SIZE(IspSclDrvCfg, 40);

/* Forgets every configuration, puts the hardware into its power-on state and returns the handle, never null. */
IspSclDrvHandle* DrvIspScl_Open(void);

/* Writes the power-on state and the interrupt masks again. */
int DrvIspScl_Init(void);

/* Gives the registers up. */
int DrvIspScl_Close(IspSclDrvHandle* handle);

/* The handle, open or not. */
IspSclDrvHandle* DrvIspScl_GetHnd(void);

/* Keeps the settings of unit `id` for DrvIspScl_Yuv2B_Enable. */
int DrvIspScl_Yuv2B_Config(IspSclDrvHandle* handle, u32 id, const IspSclDrvCfg* cfg);

/* Switches a unit on or off with its kept settings. Fails while their input size is 0. */
int DrvIspScl_Yuv2B_Enable(IspSclDrvHandle* handle, u32 id, u32 enable);

/* Switches a unit on with `cfg`, or off. */
int DrvIspScl_Yuv2B_Settle(IspSclDrvHandle* handle, u32 id, const IspSclDrvCfg* cfg, u32 enable);

/* Switches the 2:1 horizontal down-sampling in front of converter `id`; the input width must be a multiple of 4. */
int DrvIspScl_Yuv2B_H_DN(IspSclDrvHandle* handle, u32 id, u32 enable, u32 swapYc);

/* 1 while converter `id` down-samples, else 0. */
int DrvIspScl_Yuv2B_H_DN_Status(IspSclDrvHandle* handle, u32 id);

/* `mode` is 1 when the converter feeds a write DMA, and anything else when it feeds the ISP. */
int DrvIspScl_Yuv2B_SetRunningMode(IspSclDrvHandle* handle, u32 id, u32 mode);

/* Switches the YUV real-time pipe on for frames of that size, or off. */
int DrvIspScl_YuvPipe_Settle(IspSclDrvHandle* handle, u32 width, u32 height, u32 enable);

/* Acknowledges the interrupt and returns the write DMAs that have finished, a bit each. Interrupt context. */
u32 DrvIspScl_Isr(IspSclDrvHandle* handle, u32 unused);

/* The body of the driver's own interrupt handler: DrvIspScl_Isr, then the callbacks of those DMAs. Returns 0. */
int DrvIspScl_Isr_Entry(void);

VEMO_END_DECLS

#endif
