/*
 * The panel output: parallel RGB, BT.656, BT.601, BT.1120, an MCU command bus or MIPI DSI. There are two instances.
 *
 * Call order: CreateInstance; then SetParamConfig, followed by SetMipiDsiConfig for a DSI panel and by SetSscConfig if
 * wanted; or else SetUnifiedParamConfig, which alone serves MCU and serial RGB panels. At last DestroyInstance.
 *
 * All functions need thread context, take no lock, and answer 1 or, for a null argument or a refused record, 0. A
 * refused record leaves the stored one as it was. A clock out of range or a DSI packet that times out is only logged.
 * A Get function gives the record that was last accepted. Fields named "kept" are stored and given back, no more.
 */
#ifndef VEMO_PNL_H
#define VEMO_PNL_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum {
    VEMO_PNL_LINK_TTL = 0,
    VEMO_PNL_LINK_MIPI_DSI = 11,
    VEMO_PNL_LINK_BT656 = 12,
    VEMO_PNL_LINK_BT601 = 13,
    VEMO_PNL_LINK_BT1120 = 14,
    VEMO_PNL_LINK_MCU = 15,
    VEMO_PNL_LINK_SRGB = 16,
};

/* The clock lane and four data lanes. */
enum { VEMO_PNL_DSI_CHANNELS = 5 };

typedef struct VemoPnlPolarity {
    u8 u8ClkInv;
    u8 u8DeInv; /* applied nowhere */
    u8 u8HsyncInv;
    u8 u8VsyncInv;
} VemoPnlPolarity;

/* The source of each output channel, and whether the bus's bit order is reversed. */
typedef struct VemoPnlSwap {
    u8 enSwapChR;
    u8 enSwapChG;
    u8 enSwapChB;
    u8 u8MlSwap;
} VemoPnlSwap;

/* Pixels and lines. */
typedef struct VemoPnlParamConfig {
    u8 unread[6];
    u8 keptBeforeLink;
    u32 enLinkType; /* must be the instance's */
    u8 keptAfterLink[11];
    VemoPnlPolarity polarity;
    u8 keptAfterPolarity[4];
    u16 keptBeforeSync[3];
    u16 padding;
    u16 u16HSyncWidth;
    u16 u16HSyncBackPorch;
    u16 u16VSyncWidth;
    u16 u16VSyncBackPorch;
    u16 u16HStart;
    u16 u16VStart;
    u16 u16Width;
    u16 u16Height;
    u16 keptBeforeHTotal;
    u16 u16HTotal;
    u16 keptBeforeVTotal[2];
    u16 u16VTotal;
    u16 keptBeforeDclk[2];
    u16 u16Dclk; /* MHz, from 13 to 187 */
    u16 keptAfterDclk;
    u16 u16SscStep; /* spread spectrum is on when neither is 0 */
    u16 u16SscSpan;
    u8 keptAfterSsc[3];
    u32 keptFirstChoice; /* 0, 1, or else 2 */
    u16 keptBetweenChoices;
    u32 keptSecondChoice; /* 0, 2, or else 3 */
    u32 enRgbMode;        /* the output bit mode, 0 to 3 */
    VemoPnlSwap swap;     /* 1 red, 2 green, 3 blue; anything else is the channel's own */
    u8 keptAfterSwap;
    u32 keptBeforeThirdChoice[2];
    u32 keptThirdChoice; /* 0, 1, or else 2 */
    u8 keptBeforeChannels;
    u32 aenChSel[VEMO_PNL_DSI_CHANNELS]; /* what each DSI channel carries, 0 to 4 */
} VemoPnlParamConfig;
VEMO_ASSERT_SIZE(VemoPnlParamConfig, 144);
VEMO_ASSERT_OFFSET(VemoPnlParamConfig, polarity, 23);
VEMO_ASSERT_OFFSET(VemoPnlParamConfig, u16HSyncWidth, 40);
VEMO_ASSERT_OFFSET(VemoPnlParamConfig, u16Dclk, 70);
VEMO_ASSERT_OFFSET(VemoPnlParamConfig, swap, 100);

/* In byte clocks; 0 takes a default that suits the bit rate. */
typedef struct VemoPnlDphyTiming {
    u8 u8HsTrail;
    u8 u8HsPrpr;
    u8 u8HsZero;
    u8 u8ClkHsPrpr;
    u8 u8ClkHsExit;
    u8 u8ClkTrail; /* 10 more are programmed */
    u8 u8ClkZero;
    u8 u8ClkHsPost;
    u8 u8DaHsExit;
    u8 u8TimeCon2Byte0; /* programmed as it is */
    u8 u8Lpx;
    u8 u8TaGet;
    u8 u8TaSure;
    u8 u8TaGo;
} VemoPnlDphyTiming;

enum { VEMO_PNL_DSI_RGB565, VEMO_PNL_DSI_RGB666, VEMO_PNL_DSI_LOOSELY_RGB666, VEMO_PNL_DSI_RGB888 };
enum { VEMO_PNL_DSI_CMD_MODE, VEMO_PNL_DSI_SYNC_PULSE, VEMO_PNL_DSI_SYNC_EVENT, VEMO_PNL_DSI_BURST_MODE };
enum { VEMO_PNL_DSI_DCS, VEMO_PNL_DSI_GENERIC };

/* Pixels and lines. A lane has to come out above 100 and at most at 1,500 Mbit/s. */
typedef struct VemoPnlDsiLink {
    VemoPnlDphyTiming phy;
    u16 u16HActive;
    u16 u16HPW;
    u16 u16HBP;
    u16 u16HFP;
    u16 u16VActive;
    u16 u16VPW;
    u16 u16VBP;
    u16 u16VFP;
    u16 u16Bllp;
    u16 u16Fps;
    u32 enLaneNum;  /* 1 to 4 */
    u32 enFormat;   /* a VEMO_PNL_DSI_RGB* */
    u32 enCtrlMode; /* a VEMO_PNL_DSI_* mode; chip revision 1 has no burst mode */
} VemoPnlDsiLink;
VEMO_ASSERT_SIZE(VemoPnlDsiLink, 48);

/*
 * The panel's initialisation table, which is read during the call only, holds: {command, n, n parameters}, with one
 * idle byte when n is 0; {0xFE, 0xFE, ms} to wait; and {0xFF, 0xFF} to end.
 */
typedef struct VemoPnlMipiDsiConfig {
    VemoPnlDsiLink link;
    const u8* pu8CmdBuf;
    u32 u32CmdBufSize;
    u8 keptByte;
    u16 keptWords[3];
    u16 u16LpllSkew;                    /* 0 means 7 */
    u8 au8PolCh[VEMO_PNL_DSI_CHANNELS]; /* 2 clears the channel's polarity bit, anything else sets it */
    u32 enPacketType;                   /* VEMO_PNL_DSI_DCS or VEMO_PNL_DSI_GENERIC */
} VemoPnlMipiDsiConfig;
VEMO_ASSERT_SIZE32(VemoPnlMipiDsiConfig, 76);
VEMO_ASSERT_OFFSET32(VemoPnlMipiDsiConfig, u16LpllSkew, 64);

/* Either the two register values, or else what they are computed from. */
typedef struct VemoPnlSscConfig {
    u8 bEn;
    u16 u16Step;
    u16 u16Span;
    u16 u16Modulation; /* kHz, from 15 */
    u16 u16Deviation;  /* thousandths */
} VemoPnlSscConfig;
VEMO_ASSERT_SIZE(VemoPnlSscConfig, 10);

typedef struct VemoPnlTimingConfig {
    u16 u16HSyncWidth;
    u16 u16HSyncBackPorch;
    u16 u16HFrontPorch;
    u16 u16VSyncWidth;
    u16 u16VSyncBackPorch;
    u16 u16VFrontPorch;
    u16 u16HStart;
    u16 u16VStart;
    u16 u16Width;
    u16 u16Height;
    u16 u16HTotal;
    u16 u16VTotal;
    u16 kept;
} VemoPnlTimingConfig;
VEMO_ASSERT_SIZE(VemoPnlTimingConfig, 26);

/* A flat colour, with 8 bits to a channel. */
typedef struct VemoPnlTestPatConfig {
    u8 bEn;
    u16 u16R;
    u16 u16G;
    u16 u16B;
} VemoPnlTestPatConfig;
VEMO_ASSERT_SIZE(VemoPnlTestPatConfig, 8);

typedef struct VemoPnlBackLightLevel {
    u16 au16BackLightLevel[2];
} VemoPnlBackLightLevel;

/* Which blocks of a unified record to apply. Without bSscFlag, spread spectrum is switched off. */
typedef struct VemoPnlUnifiedFlags {
    u8 bTimingFlag;
    u8 bPolarityFlag;
    u8 bSwapChnFlag;
    u8 bRgbModeFlag;
    u8 keptAfterRgbMode;
    u8 bSscFlag;
    u8 bPadMuxFlag;
    u8 bMcuPhaseFlag;
    u8 bMcuPolarityFlag;
    u8 bRsPolarityFlag;
    u8 bMcuConfigFlag;
    u8 keptAfterMcuConfig;
    u8 bRgbDeltaFlag;
    u8 bMipiDsiFlag;
} VemoPnlUnifiedFlags;

typedef struct VemoPnlUnifiedTiming {
    u16 u16HSyncWidth;
    u16 u16HSyncBackPorch;
    u16 u16VSyncWidth;
    u16 u16VSyncBackPorch;
    u16 u16HStart;
    u16 u16VStart;
    u16 u16Width;
    u16 u16Height;
    u16 u16HTotal;
    u16 u16VTotal;
    u32 u32Dclk; /* Hz */
} VemoPnlUnifiedTiming;

typedef struct VemoPnlMcuSignals {
    u8 u8McuPhase;
    u8 u8McuPolarity; /* 1 for the rising edge */
    u8 u8RsPolarity;  /* 1: high for an index word; inverted for the automatic table */
} VemoPnlMcuSignals;

enum { VEMO_PNL_MCU_68_SYS, VEMO_PNL_MCU_80_SYS };
enum { VEMO_PNL_MCU_END_OF_TABLE = 0x00FFFFFF, VEMO_PNL_MCU_DELAY = 0x00FFFFFE };

/*
 * The tables hold pairs {value, 1 for a command word or 0 for an index word}, and their lengths count u32s. The first
 * is sent once and may hold {VEMO_PNL_MCU_DELAY, ms}; the second, of up to seven pairs, before every frame.
 */
typedef struct VemoPnlMcuConfig {
    u32 u32McuWidth;
    u32 u32McuHeight;
    u8 u8RwCycle;
    u8 u8CsLeadRwCycle;
    u8 u8RsLeadCsCycle;
    u32 enMcuType;
    u32 enMcuBusCfg; /* 0 to 15 */
    const u32* pu32McuInitCmd;
    u32 u32McuInitCmdNum;
    const u32* pu32McuAutoCmd;
    u32 u32McuAutoCmdNum;
} VemoPnlMcuConfig;

/* As VemoPnlMipiDsiConfig, but a polarity byte that is not 0 sets the bit. */
typedef struct VemoPnlUnifiedDsiConfig {
    VemoPnlDsiLink link;
    const u8* pu8CmdBuf;
    u32 u32CmdBufSize;
    u8 keptByte;
    u16 keptWords[3];
    u16 u16LpllSkew;
    u8 au8PolCh[VEMO_PNL_DSI_CHANNELS];
    u8 aenChSel[VEMO_PNL_DSI_CHANNELS];
    u32 enPacketType;
} VemoPnlUnifiedDsiConfig;

typedef struct VemoPnlUnifiedParamConfig {
    u32 unreadHead;
    u32 enLinkType;
    VemoPnlUnifiedFlags flags;
    VemoPnlUnifiedTiming timing;
    u32 unreadAfterTiming;
    VemoPnlPolarity polarity;
    VemoPnlSwap swap; /* 0 nothing, 1 blue, 2 green, 3 red */
    u32 enRgbMode;
    u32 keptAfterRgbMode;
    u16 unreadBeforeSsc;
    u16 u16SscStep;
    u16 u16SscSpan;
    u16 u16PadMode;
    VemoPnlMcuSignals mcuSignals;
    VemoPnlMcuConfig mcu;
    u8 u8Dswap;
    u32 enRgbDtype;      /* 0-5 RGB and 6-11 BGR, each from 888 down to 332; 12-19 the YUV orders */
    u32 enDeltaOddOrder; /* 0 RGB, 1 RBG, 2 GRB, 3 GBR, 4 BRG, 5 BGR */
    u32 enDeltaEvenOrder;
    VemoPnlUnifiedDsiConfig dsi;
} VemoPnlUnifiedParamConfig;
VEMO_ASSERT_SIZE32(VemoPnlUnifiedParamConfig, 212);
VEMO_ASSERT_OFFSET32(VemoPnlUnifiedParamConfig, u16SscStep, 70);
VEMO_ASSERT_OFFSET32(VemoPnlUnifiedParamConfig, mcu, 80);
VEMO_ASSERT_OFFSET32(VemoPnlUnifiedParamConfig, dsi, 132);

typedef struct PnlCtxEntry PnlCtxEntry;

/* The id, 0 or 1, picks the timing generator; the first form takes 0. The handle is null after a failure. */
u32 VemoPnlCreateInstance(PnlCtxEntry** instance, u32 linkType);
u32 VemoPnlCreateInstanceEx(PnlCtxEntry** instance, u32 linkType, s16 id);
/* After it, the Set functions refuse the handle with 0. */
u32 VemoPnlDestroyInstance(PnlCtxEntry* instance);

/* Pads, timing, polarities and the pixel clock. */
u32 VemoPnlSetParamConfig(PnlCtxEntry* instance, const VemoPnlParamConfig* config);
u32 VemoPnlGetParamConfig(PnlCtxEntry* instance, VemoPnlParamConfig* config);

/* Brings the link up and sends the initialisation table, which takes over 100 ms. */
u32 VemoPnlSetMipiDsiConfig(PnlCtxEntry* instance, const VemoPnlMipiDsiConfig* config);
u32 VemoPnlGetMipiDsiConfig(PnlCtxEntry* instance, VemoPnlMipiDsiConfig* config);

/* Spread spectrum, once SetParamConfig has started the clock. */
u32 VemoPnlSetSscConfig(PnlCtxEntry* instance, const VemoPnlSscConfig* config);

/* The timing alone; the clock stays. */
u32 VemoPnlSetTimingConfig(PnlCtxEntry* instance, const VemoPnlTimingConfig* config);
u32 VemoPnlGetTimingConfig(PnlCtxEntry* instance, VemoPnlTimingConfig* config);

u32 VemoPnlSetTestPatternConfig(PnlCtxEntry* instance, const VemoPnlTestPatConfig* config);

/* Everything in one record, which is stored apart from those above. */
u32 VemoPnlSetUnifiedParamConfig(PnlCtxEntry* instance, const VemoPnlUnifiedParamConfig* config);
u32 VemoPnlGetUnifiedParamConfig(PnlCtxEntry* instance, VemoPnlUnifiedParamConfig* config);

/* The chip controls none of these: setting one fails, and getting one gives 0. */
u32 VemoPnlSetPowerConfig(PnlCtxEntry* instance, const u8* on);
u32 VemoPnlGetPowerConfig(PnlCtxEntry* instance, u8* on);
u32 VemoPnlSetBackLightOnOffConfig(PnlCtxEntry* instance, const u8* on);
u32 VemoPnlGetBackLightOnOffConfig(PnlCtxEntry* instance, u8* on);
u32 VemoPnlSetBackLightLevelConfig(PnlCtxEntry* instance, const VemoPnlBackLightLevel* level);
u32 VemoPnlGetBackLightLevelConfig(PnlCtxEntry* instance, VemoPnlBackLightLevel* level);
u32 VemoPnlSetDrvCurrentConfig(PnlCtxEntry* instance, const u16* drive);

/* A mask: 0x1 driver, 0x2 register layer, 0x4 module, 0x8 instances, 0x10 DSI packets, 0x20 clocks. */
u32 VemoPnlSetDebugLevel(const u32* level);

/* Zeroed kernel memory, or null. */
void* DrvPnlOsMemAlloc(u32 size);
void DrvPnlOsMemRelease(void* block);

VEMO_END_DECLS

#endif
