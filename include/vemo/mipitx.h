/*
 * The MIPI CSI-2 transmitter, which sends frames from memory as a camera would. There is one instance. It shares its
 * synthesiser and its D-PHY with the panel output, so the two cannot be used at once.
 *
 * Call order: CreateInstance, SetParamConfig, SetMipiTimingConfig; request the line of GetIrqNum and EnableIrq; Process
 * for each buffer, with CheckIrq from the handler; DestroyInstance.
 *
 * The functions take no lock, need thread context unless said otherwise, and answer 1, or 0 for a null argument or a
 * refused record. A Get function gives the record that was last accepted.
 */
#ifndef VEMO_MIPITX_H
#define VEMO_MIPITX_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* The data types that can be sent. */
enum {
    VEMO_MIPITX_YUV422 = 4,
    VEMO_MIPITX_RAW8 = 5,
    VEMO_MIPITX_RAW10 = 6,
    VEMO_MIPITX_RAW12 = 8,
    VEMO_MIPITX_RAW14 = 9,
};

enum { VEMO_MIPITX_PHY_LANES = 5, VEMO_MIPITX_TIMING_BYTES = 9 };

/* A line has fewer than 2^16 bytes, a frame fewer than 2^24, and from 1 to 8,192 lines. */
typedef struct VemoMipiTxCsiParamConfig {
    u32 u32Width;
    u32 u32Height;
    u32 enDataType;
    u32 enLaneNum;                          /* 1 to 4 */
    u8 kept;                                /* only stored */
    u32 u32BitRate;                         /* of a lane, in bit/s: above 100 and up to 1,500 million */
    u32 aenLaneSwap[VEMO_MIPITX_PHY_LANES]; /* what each lane of the PHY carries, 0 to 4 */
} VemoMipiTxCsiParamConfig;
VEMO_ASSERT_SIZE(VemoMipiTxCsiParamConfig, 44);

/* The D-PHY's times, in the order of its registers. The first is the low-power period. */
typedef struct MipiTxCsiTimingConfig {
    u8 au8Timing[VEMO_MIPITX_TIMING_BYTES];
} MipiTxCsiTimingConfig;

typedef struct MipiTxCsiProcessConfig {
    u8 bTrig; /* 1 starts the transmission */
    u32 u32TotalPixel;
    BusAddr u32StartAddr;
    u32 enDataType;
} MipiTxCsiProcessConfig;
VEMO_ASSERT_SIZE(MipiTxCsiProcessConfig, 16);

typedef struct MipiTxCsiCtxEntry MipiTxCsiCtxEntry;

/* Also sets the hardware up. The handle is null after a failure. */
u32 VemoMipiTxCsiCreateInstance(MipiTxCsiCtxEntry** instance);
u32 VemoMipiTxCsiDestroyInstance(MipiTxCsiCtxEntry* instance);

/* The bit rate, the lanes and the frame's format. */
u32 VemoMipiTxCsiSetParamConfig(MipiTxCsiCtxEntry* instance, const VemoMipiTxCsiParamConfig* config);
u32 VemoMipiTxCsiGetParamConfig(MipiTxCsiCtxEntry* instance, VemoMipiTxCsiParamConfig* config);

/* Starts the D-PHY, which spins for 100 ms. */
u32 VemoMipiTxCsiSetMipiTimingConfig(MipiTxCsiCtxEntry* instance, const MipiTxCsiTimingConfig* config);
u32 VemoMipiTxCsiGetMipiTimingConfig(MipiTxCsiCtxEntry* instance, MipiTxCsiTimingConfig* config);

/* Sends one buffer, and does not wait for it to leave. */
u32 VemoMipiTxCsiProcess(MipiTxCsiCtxEntry* instance, const MipiTxCsiProcessConfig* config);

/* The interrupt number, or 0 when the device tree has none. Always 1. */
u32 VemoMipiTxCsiGetIrqNum(u32* irq);
/* Lets the "transmission done" interrupt through, or masks and clears it. Always 1. Any context. */
u32 VemoMipiTxCsiEnableIrq(u8 enable);
/* 1 when a transmission has ended, which it clears; otherwise 0. Any context. */
u32 VemoMipiTxCsiCheckIrq(void);

/* A mask: 0x2 register layer, 0x4 module, 0x8 instance, 0x10 these functions, 0x20 interrupts. */
u32 VemoMipiTxCsiSetDebugLevel(const u32* level);

VEMO_END_DECLS

#endif
